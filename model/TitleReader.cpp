#include "model/TitleReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

#include "model/CodePage.h"
#include "model/ObjectFactory.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "platform/win/Clock.h"
#include "platform/win/UiServices.h"

namespace {

constexpr std::uint32_t kCorruptedMessage = 32005;
constexpr std::uint32_t kTooNewMessage = 32006;

void ShowStringMessage(std::uint32_t id) { platform::ShowMessage(LoadStringResource(id), platform::MB_OK, id); }

enum class FileResult { Read, NotOpened, Failed };

// The whole file, so that every record is read from memory with its bounds known.
FileResult ReadWholeFile(const std::u16string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  const int fd = ::open(WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileResult::NotOpened;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return FileResult::NotOpened;
  }
  bytes.clear();
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      return FileResult::Failed;
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(fd);
  return FileResult::Read;
}

// Moves to the end of a record: by its declared length minus what its reader reported, as the
// authoring side counts both the same way. The move never goes back before the record's first
// byte, so no length can make the reader loop; a record claiming more bytes than remain is
// corrupt (the seek fails) rather than a reason to wander.
void Reposition(CRecordStream& stream, std::uint64_t record_start, ReadCount declared, ReadCount reported) {
  std::int64_t target = std::int64_t(stream.GetPosition()) + (declared - reported);
  if (target < std::int64_t(record_start)) target = std::int64_t(record_start);
  stream.Seek(std::uint64_t(target));
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
    if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool CTitleData::ReadTitleData(const std::u16string& path, const std::vector<std::uint8_t>* memory) {
  return CTitleReader(*this).Read(path, memory);
}

CTitleReader::CTitleReader(CTitleData& title) : title_(title) {}

bool CTitleReader::Read(const std::u16string& path, const std::vector<std::uint8_t>* memory) {
  load_time_ = std::int32_t(platform::GetClock().WallSeconds());
  std::vector<std::uint8_t> file_bytes;
  if (!memory) {
    std::string error;
    switch (ReadWholeFile(path, file_bytes, error)) {
      case FileResult::NotOpened: return false;
      case FileResult::Failed: platform::ShowMessage(Utf8ToWide(error), platform::MB_OK); return false;
      case FileResult::Read: break;
    }
  }
  const std::vector<std::uint8_t>& bytes = memory ? *memory : file_bytes;
  CRecordStream file(bytes.data(), bytes.size());

  char signature[3] = {};
  if (bytes.size() < 3) {
    ShowStringMessage(kCorruptedMessage);
    return false;
  }
  file.Read(signature, 3);
  const std::string text(signature, 3);
  if (text != "QZT" && text != "QZU" && text != "KZT") {
    ShowStringMessage(kCorruptedMessage);
    return false;
  }
  title_.signature_ = text;
  file.SetUnicode(title_.IsUnicodeTitle());
  // A version cut short is as unreadable as a wrong signature.
  if (file.Remaining() < 4) {
    ShowStringMessage(kCorruptedMessage);
    return false;
  }
  title_.file_version_ = file.ReadInt32();
  if (title_.file_version_ > CTitleData::kMaxVersion) {
    ShowStringMessage(kTooNewMessage);
    return false;
  }
  title_.loading_ = true;

  LoopEnd end = LoopEnd::Done;
  try {
    end = ReadChunks(file);
  } catch (const TitleReadError& error) {
    switch (error.GetKind()) {
      case TitleReadError::Kind::SeekFailed:
      case TitleReadError::Kind::Corrupt: ShowStringMessage(kCorruptedMessage); break;
      case TitleReadError::Kind::EndOfData: break;
      case TitleReadError::Kind::FileError: platform::ShowMessage(Utf8ToWide(error.what()), platform::MB_OK); break;
    }
  } catch (const std::exception&) {
    ShowStringMessage(kCorruptedMessage);
  }
  FinishLoading();
  if (end == LoopEnd::Cancelled) return false;

  const std::vector<std::shared_ptr<CRes>> resources = title_.Resources();
  for (const auto& resource : resources) {
    if (resource->GetMediaKind() != kMediaDropped) continue;
    if (title_.GetRoot()) RemoveResourceReferences(*title_.GetRoot(), *resource);
    title_.RemoveResource(*resource);
  }
  const bool result = title_.CheckResources();
  FixPublishDate();
  title_.title_path_ = memory ? std::u16string() : path;
  return result;
}

void CTitleReader::FinishLoading() {
  title_.loading_ = false;
  // An object whose record broke off before it joined the tree is dropped.
  title_.loading_object_.reset();
  deciphered_.clear();
  deciphered_.shrink_to_fit();
}

CTitleReader::LoopEnd CTitleReader::ReadChunks(CRecordStream& file) {
  std::optional<CRecordStream> plain;
  CRecordStream* stream = &file;
  for (;;) {
    if (stream->GetPosition() == stream->GetLength()) return LoopEnd::Done;
    if (stream->GetPosition() > stream->GetLength()) {
      throw TitleReadError(TitleReadError::Kind::SeekFailed, "position beyond the data");
    }
    const ObjectTag tag = stream->ReadUInt32();
    switch (tag) {
      case tags::RSRC: ReadResources(*stream); break;
      case tags::VARD: ReadVariables(*stream); break;
      case tags::OBJD: ReadObjects(*stream); break;
      case tags::GLBL: {
        ReadGlobalsChunk(*stream);
        if (!title_.has_verifier_) break;
        // The rest of a protected title is one enciphered buffer of further chunks.
        std::u16string password;
        if (!title_.decryptor_->AskPassword(title_, title_.verifier_, password)) return LoopEnd::Cancelled;
        title_.password_ = password;
        const std::size_t rest = std::size_t(stream->Remaining());
        std::vector<std::uint8_t> enciphered(rest);
        stream->Read(enciphered.data(), rest);
        deciphered_ = title_.decryptor_->Decipher(title_, title_.password_, enciphered);
        plain.emplace(deciphered_.data(), deciphered_.size(), file.IsUnicode());
        stream = &*plain;
        break;
      }
      default: {
        const std::uint32_t length = stream->ReadUInt32();
        stream->Seek(stream->GetPosition() + length);
        break;
      }
    }
  }
}

void CTitleReader::ReadGlobalsChunk(CRecordStream& stream) {
  const std::uint32_t length = stream.ReadUInt32();
  stream.Require(length, "global record longer than its data");
  const std::uint64_t start = stream.GetPosition();
  {
    CRecordStream::BoundScope bound(stream, start + length);
    title_.ReadGlobals(stream, length);
  }
  stream.Seek(start + length);
}

ReadCount CTitleData::ReadGlobals(CRecordStream& stream, ReadCount length) {
  // Bytes past the record are not its own: reads stop at its end.
  CRecordStream::BoundScope bound(stream, stream.GetPosition() + std::uint64_t(std::max<ReadCount>(length, 0)));
  ReadCount consumed = ReadStreamInt(stream, next_id_);
  if (length > 4) {
    std::int32_t options = 0;
    consumed += ReadStreamInt(stream, options);
    options_ = std::uint32_t(options);
  }
  if (length > 8) consumed += ReadStreamInt(stream, lms_mode_);
  if ((options_ & kGlobalsVerifier) && length > 12) {
    const std::uint32_t size = stream.ReadUInt32();
    consumed += 4;
    if (length <= 16) {
      options_ &= ~std::uint32_t(kGlobalsVerifier);
    } else {
      stream.Require(size, "password verifier longer than its record");
      verifier_.assign(size, 0);
      stream.Read(verifier_.data(), size);
      has_verifier_ = true;
      consumed += size;
    }
  }
  if ((options_ & kGlobalsSecondBlock) && consumed < length) {
    const std::uint32_t size = stream.ReadUInt32();
    consumed += 4;
    if (consumed >= length) {
      options_ &= ~std::uint32_t(kGlobalsSecondBlock);
    } else {
      stream.Require(size, "data block longer than its record");
      second_block_.assign(size, 0);
      stream.Read(second_block_.data(), size);
      has_second_block_ = true;
      consumed += size;
    }
  }
  if ((options_ & kGlobalsMessageTexts) && consumed < length) {
    const std::uint32_t count = stream.ReadUInt32();
    consumed += 4;
    if (count > 0 && consumed < length) message_texts_->LoadMessageTexts();
    for (std::uint32_t i = 0; i < count && consumed < length; ++i) {
      std::int32_t id = 0;
      std::u16string text;
      consumed += ReadStreamInt(stream, id);
      consumed += ReadStreamString(stream, text);
      message_texts_->SetMessageText(std::uint32_t(id), text);
    }
  }
  if (consumed < length) {
    std::int32_t unused = 0;
    consumed += ReadStreamInt(stream, unused);
  }
  return consumed;
}

void CTitleReader::ReadResources(CRecordStream& stream) {
  stream.ReadUInt32();  // the chunk length is not used
  const std::uint32_t count = stream.ReadUInt32();
  stream.Require(std::uint64_t(count) * 4, "more resources than data");
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t size = stream.ReadUInt32();
    const std::uint64_t start = stream.GetPosition();
    auto resource = std::make_shared<CRes>(title_);
    const ReadCount reported = resource->Load(title_, stream, size);
    Reposition(stream, start, size, reported);
    title_.AddResource(std::move(resource));
  }
}

void CTitleReader::ReadVariables(CRecordStream& stream) {
  stream.ReadUInt32();  // the chunk length is not used
  const std::uint32_t count = stream.ReadUInt32();
  stream.Require(std::uint64_t(count) * 4, "more variables than data");
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t size = stream.ReadUInt32();
    const std::uint64_t start = stream.GetPosition();
    auto variable = std::make_shared<CVariable>(title_);
    const ReadCount reported = variable->Load(title_, stream, size);
    Reposition(stream, start, size, reported);
    if (variable->GetCreationTime() == 0) variable->SetCreationTime(load_time_);
    title_.AddVariable(std::move(variable));
  }
}

void CTitleReader::ReadObjects(CRecordStream& stream) {
  // The length only counts the records down: reads are bounded by the data itself, so a
  // title cut short keeps every object read before the cut.
  const std::uint32_t length = stream.ReadUInt32();
  // A second object chunk replaces the first tree.
  title_.ClearTree();
  // Room in the id index for as many records as the data can hold, so that it never grows in
  // the middle of a load: records take about a hundred bytes, rarely fewer than 64.
  title_.object_index_.reserve(std::size_t(std::min<std::uint64_t>(length, stream.Remaining()) / 64));
  std::int64_t remaining = length;
  while (remaining > 0) {
    const ObjectTag tag = stream.ReadUInt32();
    const std::uint32_t record_length = stream.ReadUInt32();
    remaining -= 8 + std::int64_t(record_length);
    // Records may run past the chunk's declared length (list items are counted short), so a
    // record is bounded by the end of the data, and its length is checked when the reader
    // moves to its end.
    const std::uint64_t body = stream.GetPosition();
    std::unique_ptr<CBaseObject> object;
    ReadCount limit = record_length;
    if (tag == tags::CWOB) {
      if (record_length < 4) throw TitleReadError(TitleReadError::Kind::Corrupt, "content record too short");
      object = CreateContentObject(title_, stream.ReadUInt32());
      limit -= 4;
    } else {
      object = CreateObjectForTag(title_, tag);
    }
    if (!object) {
      stream.Seek(body + record_length);
      continue;
    }
    object->SetTag(tag);
    CBaseObject* loaded = object.get();
    ReadCount reported = 0;
    std::unique_ptr<CBaseObject> unattached = title_.LoadObject(std::move(object), stream, limit, reported);
    Reposition(stream, body, limit, reported);
    if (loaded->GetTimeStamp() == 0) loaded->Touch(load_time_);
    if (!unattached) continue;
    if (tag != tags::TITL) continue;  // a record too short to name its parent joins nothing
    auto* root = static_cast<CPlate*>(unattached.release());
    if (root->page_width == -1) root->page_width = CPlate::kDefaultPageWidth;
    if (root->page_height == -1) root->page_height = CPlate::kDefaultPageHeight;
    title_.SetRoot(std::unique_ptr<CPlate>(root));
    if (title_.GetFileVersion() >= 3) title_.LoadServices().CreateBuiltinVariables(title_, true);
  }
}

void CTitleReader::FixPublishDate() {
  // Exactly one PublishDate stays: the first in list order, with its fixed id.
  const std::u16string name = LoadStringResource(kPublishDateString);
  bool kept = false;
  const std::vector<std::shared_ptr<CVariable>> variables = title_.Variables();
  for (const auto& variable : variables) {
    if (!EqualsIgnoringAsciiCase(variable->GetName(), name) && variable->GetId() != kPublishDateId) continue;
    if (kept) {
      title_.RemoveVariable(*variable);
      continue;
    }
    variable->SetId(kPublishDateId);
    kept = true;
  }
}
