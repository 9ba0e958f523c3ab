// Loads a title file, or with --package the title packaged in an executable, and prints one
// JSON object describing it on stdout. Exit code 0 when loading returned (even after a
// corrupted-data message), 2 when the title was refused or no package was found.
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "assessment/AssessmentRegistration.h"
#include "model/Action.h"
#include "model/CWObject.h"
#include "model/CodePage.h"
#include "model/EmbeddedMarker.h"
#include "model/Package.h"
#include "model/TitleData.h"
#include "objwnd/ObjectWindows.h"
#include "platform/win/UiServices.h"
#include "tests/tools/TitleDumpFields.h"

namespace {

// Answers every message box with its default button and remembers what was shown.
class MessageLog : public platform::UiServices {
 public:
  int MessageBox(const platform::MessageBoxRequest& request) override {
    entries.append(request.string_id ? QJsonValue(qint64(request.string_id))
                                     : QJsonValue(QString::fromStdU16String(request.text)));
    const auto type = request.flags & platform::MB_TYPEMASK;
    return type == platform::MB_YESNO || type == platform::MB_YESNOCANCEL ? platform::IDYES : platform::IDOK;
  }
  void Beep(std::uint32_t) override {}
  bool PromptText(const platform::TextPromptRequest&, std::u16string&) override { return false; }
  QJsonArray entries;
};

// A node's fields besides its children.
QJsonObject NodeFields(const CBaseObject& object) {
  QJsonObject node;
  node["tag"] = QString::fromStdString(TagText(object.GetTag()));
  node["id"] = object.GetId();
  node["name"] = Text(object.GetName());
  QJsonValue kind = QJsonValue::Null;
  if (const auto* content = dynamic_cast<const CCWObject*>(&object)) {
    kind = content->GetElementTag() ? QJsonValue(QString::fromStdString(TagText(content->GetElementTag())))
                                    : QJsonValue(content->GetObjectKind());
  }
  node["kind"] = kind;
  if (const auto* content = dynamic_cast<const CCWObject*>(&object)) {
    node["x"] = content->GetLeft();
    node["y"] = content->GetTop();
    node["w"] = content->GetWidth();
    node["h"] = content->GetHeight();
  }
  if (const auto* action = dynamic_cast<const CAction*>(&object)) {
    node["trigger"] = action->trigger;
    node["type"] = action->main_item.action_type;
  }
  if (QJsonValue fields = ObjectFields(object); !fields.isNull()) node["fields"] = fields;
  return node;
}

// Writes JSON to stdout as it goes, in the layout of QJsonDocument::Indented (keys in
// QJsonObject's order), so that a title nested thousands of levels deep needs neither a
// document of its size nor a frame per level. Indentation stops growing past kMaxIndent
// levels: deeper, the output would grow with the square of the depth.
class JsonOut {
 public:
  static constexpr int kMaxIndent = 40;
  ~JsonOut() { Flush(); }
  void Raw(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= 1 << 16) Flush();
  }
  void Indent(int level) { buffer_.append(std::size_t(4 * std::min(level, kMaxIndent)), ' '); }
  // A key or a value with nothing inside it, escaped as Qt escapes it.
  void Leaf(const QJsonValue& value) {
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    Raw(std::string_view(text.constData() + 1, std::size_t(text.size() - 2)));
  }
  void Member(const QString& key, const QJsonValue& value, int level) {
    Indent(level);
    Leaf(key);
    Raw(": ");
    Value(value, level);
  }
  // A value of small depth, written with recursion.
  void Value(const QJsonValue& value, int level) {
    if (value.isObject()) {
      const QJsonObject object = value.toObject();
      Raw("{\n");
      for (auto it = object.begin(); it != object.end(); ++it) {
        if (it != object.begin()) Raw(",\n");
        Member(it.key(), it.value(), level + 1);
      }
      if (!object.isEmpty()) Raw("\n");
      Indent(level);
      Raw("}");
    } else if (value.isArray()) {
      const QJsonArray array = value.toArray();
      Raw("[\n");
      for (qsizetype i = 0; i < array.size(); ++i) {
        if (i > 0) Raw(",\n");
        Indent(level + 1);
        Value(array.at(i), level + 1);
      }
      if (!array.isEmpty()) Raw("\n");
      Indent(level);
      Raw("]");
    } else {
      Leaf(value);
    }
  }
  // The object tree from `root`, with an explicit stack instead of recursion. "children" is
  // the first key of a node in QJsonObject's order.
  void Tree(const CBaseObject& root, int level) {
    struct Open {
      const CBaseObject* object;
      std::size_t next;
      int level;
    };
    std::vector<Open> stack;
    const auto open = [&](const CBaseObject& object, int at) {
      Raw("{\n");
      Indent(at + 1);
      Raw("\"children\": [\n");
      stack.push_back({&object, 0, at});
    };
    open(root, level);
    while (!stack.empty()) {
      Open& top = stack.back();
      const auto& children = top.object->Children();
      if (top.next < children.size()) {
        if (top.next > 0) Raw(",\n");
        const CBaseObject& child = *children[top.next++];
        const int at = top.level + 2;
        Indent(at);
        open(child, at);
        continue;
      }
      const Open done = top;
      stack.pop_back();
      if (!children.empty()) Raw("\n");
      Indent(done.level + 1);
      Raw("]");
      const QJsonObject fields = NodeFields(*done.object);
      for (auto it = fields.begin(); it != fields.end(); ++it) {
        Raw(",\n");
        Member(it.key(), it.value(), done.level + 1);
      }
      Raw("\n");
      Indent(done.level);
      Raw("}");
    }
  }

 private:
  void Flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    buffer_.clear();
  }
  std::string buffer_;
};

int Dump(int argc, char** argv) {
  const bool package = argc == 3 && std::string(argv[1]) == "--package";
  // The title is read with the record classes the player installs.
  RegisterObjectWindows();
  RegisterAssessment();
  MessageLog log;
  platform::SetUi(&log);
  CTitleData title;
  const std::filesystem::path path(argv[argc - 1]);
  title.SetTitleFolder(Utf8ToWide(path.parent_path().string()));
  bool loaded = false;
  if (package) {
    const std::optional<std::uint64_t> offset = ReadEmbeddedMarker(path.string());
    if (offset && *offset != 0) {
      SetPackageExecutablePath(path.string());
      std::u16string name;
      std::vector<std::string> extracted;
      loaded = ExtractPackage(title, *offset, name, extracted) && title.GetRoot();
    }
  } else {
    loaded = title.ReadTitleData(Utf8ToWide(argv[1]));
  }

  QJsonObject out;
  out["signature"] = QString::fromStdString(title.GetSignature());
  out["version"] = title.GetFileVersion();
  out["options"] = qint64(title.GetOptions());
  out["lms_mode"] = title.GetLmsMode();
  out["next_id"] = title.GetNextId();
  out["messages"] = log.entries;
  QJsonArray resources;
  for (const auto& resource : title.Resources()) {
    QJsonObject entry;
    entry["id"] = resource->GetId();
    entry["kind"] = resource->GetMediaKind();
    entry["name"] = Text(resource->GetName());
    entry["path"] = Text(resource->GetStoredPath());
    entry["offset"] = resource->GetOffset();
    entry["size"] = resource->GetStoredSize();
    entry["flags"] = resource->GetFlags();
    resources.append(entry);
  }
  out["resources"] = resources;
  QJsonArray variables;
  for (const auto& variable : title.Variables()) {
    QJsonObject entry;
    entry["id"] = variable->GetId();
    entry["name"] = Text(variable->GetName());
    entry["initial"] = Text(variable->GetInitialValue());
    entry["flags"] = qint64(variable->GetFlags());
    variables.append(entry);
  }
  out["variables"] = variables;
  // A stand-in that holds the tree's place among the keys.
  out["tree"] = QJsonValue::Null;
  {
    JsonOut json;
    json.Raw("{\n");
    for (auto it = out.begin(); it != out.end(); ++it) {
      if (it != out.begin()) json.Raw(",\n");
      if (it.key() == "tree" && title.GetRoot()) {
        json.Indent(1);
        json.Leaf(it.key());
        json.Raw(": ");
        json.Tree(*title.GetRoot(), 1);
      } else {
        json.Member(it.key(), it.value(), 1);
      }
    }
    json.Raw("\n}\n");
  }
  platform::SetUi(nullptr);
  return loaded ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  const bool package = argc == 3 && std::string(argv[1]) == "--package";
  if (argc != 2 && !package) {
    std::fprintf(stderr, "usage: titledump TITLE.qzt\n       titledump --package EXECUTABLE\n");
    return 1;
  }
  return Dump(argc, argv);
}
