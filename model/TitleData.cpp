/*
 * Holds the loaded title's object tree behind an id index, its resource list behind an index
 * rebuilt only when needed, and its variable list. Objects enter the tree through LoadObject,
 * which holds each record's object while AttachLoadingObject moves it under its parent and indexes
 * it. CheckResources runs once reading ends: it gathers the needed players, drops resources whose
 * files are gone, and fixes up ids in one preorder walk. Clear empties everything and then calls
 * Reset, which alone keeps resources and variables.
 */
#include "model/TitleData.h"

#include <algorithm>
#include <atomic>

#include "model/AssignableUnit.h"
#include "model/StringResource.h"
#include "platform/win/UiServices.h"

namespace {

// Each Reset takes the next value, so every clear or refill gets a serial number its predecessor
// never had.
std::atomic<std::uint32_t> g_serial_counter{0};

std::u16string LowerAscii(std::u16string text) {
  for (char16_t& ch : text) {
    if (ch >= u'A' && ch <= u'Z') ch = char16_t(ch - u'A' + u'a');
  }
  return text;
}

// The players a resource needs, by its media kind and the extension of its path.
std::uint32_t PlayerBits(const CRes& resource) {
  const std::u16string& path = resource.GetFullPath();
  const std::size_t dot = path.rfind(u'.');
  // The extension keeps its dot, and a path with no dot is compared whole. For example, "Clip.MP4"
  // lowers to ".mp4" and needs QuickTime.
  const std::u16string ext = LowerAscii(dot == std::u16string::npos ? path : path.substr(dot));
  switch (resource.GetMediaKind()) {
    case kMediaVideo:
      if (ext == u".mov" || ext == u".mp4") return kPlayerQuickTime;
      if (ext == u".flv") return kPlayerFlashVideo;
      return kPlayerMci;
    case kMediaAudio:
      if (ext == u".mp3") return kPlayerMp3;
      if (ext == u".ra" || ext == u".ram" || ext == u".rm" || ext == u".rmm") return kPlayerRealMedia;
      return kPlayerMciAudio;
    case kMediaIpix: return kPlayerIpix;
    // Other animation files need no player bit.
    case kMediaAnimation: return ext == u".swf" || ext == u".spl" ? std::uint32_t(kPlayerFlash) : 0u;
    default: return 0;
  }
}

}  // namespace

CTitleData::CTitleData() { Reset(); }

CTitleData::~CTitleData() { Clear(); }

void CTitleData::Clear() {
  loading_object_.reset();
  ClearTree();
  resources_.clear();
  resource_index_.clear();
  // An empty list matches the empty index, so it counts as valid and AddResource can keep
  // extending it.
  resource_index_valid_ = true;
  variables_.clear();
  variable_index_.Invalidate();
  verifier_.clear();
  second_block_.clear();
  Reset();
}

void CTitleData::Reset() {
  serial_ = ++g_serial_counter;
  ClearTree();
  next_id_ = 1;
  loading_ = false;
  file_version_ = 0;
  options_ = 0;
  lms_mode_ = 0;
  required_players_ = 0;
  has_verifier_ = false;
  has_second_block_ = false;
  password_.clear();
  signature_.clear();
}

void CTitleData::ClearTree() {
  root_.reset();
  object_index_.clear();
  repeated_ids_.clear();
}

void CTitleData::SetRoot(std::unique_ptr<CPlate> root) {
  // A second title record replaces the first tree rather than leaking it.
  ClearTree();
  root_ = std::move(root);
  if (root_) IndexObject(*root_);
}

void CTitleData::IndexObject(CBaseObject& object) {
  // try_emplace keeps the first pointer. A later object with the same id marks that id repeated,
  // so lookups for it fall back to the tree walk, since the first attached need not be the first
  // depth-first.
  const auto [it, inserted] = object_index_.try_emplace(object.GetId(), &object);
  if (!inserted) repeated_ids_.insert(object.GetId());
}

CBaseObject* CTitleData::FindObjectById(std::int32_t id) {
  if (!root_) return nullptr;
  // Where an id occurs more than once, the first met depth-first wins.
  if (repeated_ids_.count(id)) return root_->FindObjectById(id);
  const auto it = object_index_.find(id);
  if (it != object_index_.end()) return it->second;
  // Objects added to the tree after loading are not in the index.
  return root_->FindObjectById(id);
}

std::unique_ptr<CBaseObject> CTitleData::LoadObject(std::unique_ptr<CBaseObject> object, CRecordStream& stream,
                                                    ReadCount limit, ReadCount& consumed) {
  // The reference is taken before the move. If AttachLoadingObject adopts the object during Load,
  // loading_object_ is empty and null is returned.
  CBaseObject& loading = *object;
  loading_object_ = std::move(object);
  consumed = loading.Load(*this, stream, limit);
  return std::move(loading_object_);
}

void CTitleData::AttachLoadingObject(CBaseObject& object, std::int32_t parent_id) {
  CBaseObject* parent = FindObjectById(parent_id);
  if (!parent) {
    platform::ShowMessage(LoadStringResource(32005), platform::MB_OK, 32005);
    throw TitleReadError(TitleReadError::Kind::EndOfData, "parent not found");
  }
  // Only the object being held is moved and indexed. Any other object just gets its parent
  // pointer, and its ownership is unchanged.
  if (loading_object_.get() == &object) {
    parent->AppendChild(std::move(loading_object_));
    IndexObject(object);
  } else {
    object.SetParent(parent);
  }
}

std::shared_ptr<CRes> CTitleData::FindResourceById(std::int32_t id) {
  // The rebuild follows a removal. try_emplace keeps the earliest position per id, so the first
  // resource in reading order wins.
  if (!resource_index_valid_) {
    resource_index_.clear();
    for (std::size_t i = 0; i < resources_.size(); ++i) resource_index_.try_emplace(resources_[i]->GetId(), i);
    resource_index_valid_ = true;
  }
  const auto it = resource_index_.find(id);
  return it == resource_index_.end() ? nullptr : resources_[it->second];
}

std::shared_ptr<CVariable> CTitleData::FindVariableById(std::int32_t id) const {
  for (const auto& variable : variables_) {
    if (variable->GetId() == id) return variable;
  }
  return nullptr;
}

void CTitleData::AddResource(std::shared_ptr<CRes> resource) {
  // The new entry's position is the size before push_back, and a duplicate id keeps its earlier
  // entry.
  if (resource_index_valid_) resource_index_.try_emplace(resource->GetId(), resources_.size());
  resources_.push_back(std::move(resource));
}

void CTitleData::RemoveResource(const CRes& resource) {
  std::erase_if(resources_, [&](const auto& entry) { return entry.get() == &resource; });
  // Erasing shifts later positions, so the index is rebuilt on the next lookup.
  resource_index_valid_ = false;
}

void CTitleData::AddVariable(std::shared_ptr<CVariable> variable) {
  variables_.push_back(std::move(variable));
  variable_index_.Invalidate();
}

void CTitleData::RemoveVariable(const CVariable& variable) {
  std::erase_if(variables_, [&](const auto& entry) { return entry.get() == &variable; });
  variable_index_.Invalidate();
}

bool CTitleData::CheckResources() {
  // The loop runs over a copy because RemoveResource erases from resources_ while it runs.
  const std::vector<std::shared_ptr<CRes>> resources = resources_;
  for (const auto& resource : resources) {
    // Player bits are gathered before the existence check, so a resource dropped below still adds
    // its bit.
    required_players_ |= PlayerBits(*resource);
    // Packaged resources are not checked.
    if (resource->GetOffset() == 0 && !services_->ResourceFileExists(*resource)) {
      // References in the tree are removed while the resource is still alive and listed.
      if (root_) RemoveResourceReferences(*root_, *resource);
      RemoveResource(*resource);
    }
  }
  if (root_) {
    FixUpObjects(*root_);
    services_->ResolveIdLists(*this);
    services_->CreateBuiltinVariables(*this, false);
  }
  services_->CheckMediaSupport(*this);
  services_->CheckFlashSupport(*this);
  return true;
}

void CTitleData::FixUpObjects(CBaseObject& node) {
  // An explicit stack replaces recursion, so deep trees do not grow the call stack. Children are
  // pushed last to first so the first child pops next, giving preorder.
  std::vector<CBaseObject*> pending{&node};
  while (!pending.empty()) {
    CBaseObject* object = pending.back();
    pending.pop_back();
    object->ResolveObjectIds(*this);
    // Resolving reads only the id index and the node's siblings, so both happen in one visit.
    const ObjectTag tag = object->GetTag();
    if (tag == tags::TSEC || tag == tags::PAGE || tag == tags::CHAP || tag == tags::SECT || tag == tags::TEST ||
        tag == tags::TRST || tag == tags::ASSU) {
      // Both casts are tried, so an object that is both a plate and an assignable unit gets both
      // resolutions.
      if (auto* plate = dynamic_cast<CPlate*>(object)) plate->ResolveExcludedIds(*this);
      if (auto* unit = dynamic_cast<CAssignableUnit*>(object)) unit->ResolvePrerequisites(*this);
    }
    for (auto it = object->Children().rbegin(); it != object->Children().rend(); ++it) pending.push_back(it->get());
  }
}
