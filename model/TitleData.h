#pragma once
// The loaded title: the object tree, the resources, the variables and the title-wide settings.
// One instance lives for the whole run, cleared and refilled whenever a title is opened.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/MessageTexts.h"
#include "model/Plate.h"
#include "model/Res.h"
#include "model/TitleDecryptor.h"
#include "model/TitleLoadServices.h"
#include "model/Variable.h"
#include "model/VariableIndex.h"

enum GlobalsFlags : std::uint32_t {
  kGlobalsFullScreen = 0x01,
  kGlobalsVerifier = 0x04,
  kGlobalsSecondBlock = 0x08,
  kGlobalsNoBookmarks = 0x10,
  kGlobalsMessageTexts = 0x20,
  kGlobalsRadioImages = 0x40,
  kGlobalsCheckBoxImages = 0x80,
};

enum RequiredPlayers : std::uint32_t {
  kPlayerMci = 1,
  kPlayerQuickTime = 2,
  kPlayerMciAudio = 4,
  kPlayerMp3 = 8,
  kPlayerIpix = 16,
  kPlayerFlash = 32,
  kPlayerRealMedia = 64,
  kPlayerFlashVideo = 128,
};

class CTitleData {
 public:
  static constexpr std::int32_t kMaxVersion = 10;

  CTitleData();
  virtual ~CTitleData();
  CTitleData(const CTitleData&) = delete;
  CTitleData& operator=(const CTitleData&) = delete;

  // Reads a title file, or the bytes of `memory` when given (the path is then ignored). True
  // when a title, possibly partial, was read; false when nothing usable came of it.
  bool ReadTitleData(const std::u16string& path, const std::vector<std::uint8_t>* memory = nullptr);
  // The GLBL record within `length`; reports the bytes consumed.
  ReadCount ReadGlobals(CRecordStream& stream, ReadCount length);
  // The post-load pass.
  bool CheckResources();
  void Clear();
  void Reset();

  // Every object resolves its stored ids, parents before children, and the excluded ids and
  // prerequisites of nodes become objects: one walk over the tree.
  void FixUpObjects(CBaseObject& node);

  // The first object met depth-first from the root with that id.
  CBaseObject* FindObjectById(std::int32_t id);
  // The first resource in reading order with that id.
  std::shared_ptr<CRes> FindResourceById(std::int32_t id);
  std::shared_ptr<CVariable> FindVariableById(std::int32_t id) const;

  CPlate* GetRoot() const { return root_.get(); }
  const std::vector<std::shared_ptr<CRes>>& Resources() const { return resources_; }
  const std::vector<std::shared_ptr<CVariable>>& Variables() const { return variables_; }
  void AddResource(std::shared_ptr<CRes> resource);
  void RemoveResource(const CRes& resource);
  void AddVariable(std::shared_ptr<CVariable> variable);
  void RemoveVariable(const CVariable& variable);

  // A counter stored at the largest id stays there rather than overflowing.
  std::int32_t TakeNextId() { return next_id_ < INT32_MAX ? next_id_++ : next_id_; }
  std::int32_t GetNextId() const { return next_id_; }
  void SetNextId(std::int32_t id) { next_id_ = id; }
  bool IsLoading() const { return loading_; }
  std::int32_t GetFileVersion() const { return file_version_; }
  void SetFileVersion(std::int32_t version) { file_version_ = version; }
  std::uint32_t GetOptions() const { return options_; }
  std::int32_t GetLmsMode() const { return lms_mode_; }
  const std::u16string& GetPassword() const { return password_; }
  const std::vector<std::uint8_t>* GetVerifier() const { return has_verifier_ ? &verifier_ : nullptr; }
  const std::vector<std::uint8_t>* GetSecondBlock() const { return has_second_block_ ? &second_block_ : nullptr; }
  const std::u16string& GetTitlePath() const { return title_path_; }
  std::uint32_t GetSerialNumber() const { return serial_; }
  std::uint32_t GetRequiredPlayers() const { return required_players_; }
  void AddRequiredPlayers(std::uint32_t bits) { required_players_ |= bits; }
  // The signature of the data read ("QZT", "QZU" or "KZT"); empty before.
  const std::string& GetSignature() const { return signature_; }
  // The title stores its strings in UTF-16 and keys its cipher by them ("QZU").
  bool IsUnicodeTitle() const { return signature_ == "QZU"; }

  const std::u16string& GetParentFolder() const { return parent_folder_; }
  void SetParentFolder(std::u16string folder) { parent_folder_ = std::move(folder); }
  const std::u16string& GetTitleFolder() const { return title_folder_[1]; }
  void SetTitleFolder(std::u16string folder) { title_folder_[0] = title_folder_[1] = std::move(folder); }
  std::vector<CPlate*>& PageList() { return page_list_; }

  // Title services: variable lookups and built-ins, page numbering, page variables and the
  // variable reports.
  // The first variable named (ignoring case) as the text with the suffix, made legal.
  std::shared_ptr<CVariable> FindVariableByName(std::u16string_view text, const CBaseObject* object,
                                                std::u16string_view suffix) const;
  // Whether the reference names a variable of the list; when not, `clear` makes it none.
  bool IsVariableListed(CVariableRef& reference, bool clear) const;
  // Finds or makes a variable; none when a title variable of that name blocks a built-in.
  std::shared_ptr<CVariable> AddVariable(const std::u16string& name, const std::u16string& initial, std::uint32_t flags,
                                         std::int32_t key, std::int32_t id);
  void CreateBuiltinVariables(bool during_load);
  void CreateScoreVariables(CBaseObject& node);
  void ResetVariableValues();
  // Numbers the pages under `node` (the root when null) into `list` (the title's page list
  // when null). Mode 1 draws the question sets of tests and walks the pages drawn.
  void NumberPages(CPlate* node = nullptr, std::vector<CPlate*>* list = nullptr, int mode = 0,
                   bool take_containers = true);
  void NumberPagesIn(CPlate& node, std::vector<CPlate*>& list, std::int32_t* title_counter,
                     std::int32_t* chapter_counter, std::int32_t* section_counter, int mode, bool take_containers);
  void UpdatePageVariables(CPlate& page);
  static bool IsRandExpression(std::u16string_view text);
  void DumpVariablesText(std::u16string& out);
  void DumpVariablesXml(std::u16string& out, bool inside);
  // Whether the variable is reported in the title's LMS mode.
  bool IsReportableVariable(const CVariable& variable) const;
  // The title lays its pages out in frames.
  bool UsesFrames() const;
  void SetLmsMode(std::int32_t mode) { lms_mode_ = mode; }

  // The keyed message texts that GLBL overrides go to: the title's own unless others are set.
  CMessageTexts& MessageTexts() { return *message_texts_; }
  void SetMessageTexts(CMessageTexts* texts) { message_texts_ = texts ? texts : &own_message_texts_; }
  void SetLoadServices(ITitleLoadServices* services) { services_ = services ? services : &StandInTitleLoadServices(); }
  // The password step: the password dialog and the cipher unless another is set (null
  // returns to them).
  void SetDecryptor(ITitleDecryptor* decryptor) { decryptor_ = decryptor ? decryptor : &DefaultTitleDecryptor(); }
  ITitleLoadServices& LoadServices() { return *services_; }

  // Loading an object record: the object is held here while it reads, joins its parent as
  // soon as its parent id is read, and is handed back when it joined no parent (a root).
  std::unique_ptr<CBaseObject> LoadObject(std::unique_ptr<CBaseObject> object, CRecordStream& stream, ReadCount limit,
                                          ReadCount& consumed);
  // Called by the base part reader: finds the parent by id and adopts the object being
  // loaded. An unknown parent shows the corrupted-data message and ends reading.
  void AttachLoadingObject(CBaseObject& object, std::int32_t parent_id);
  // Makes a node the root, deleting any earlier tree.
  void SetRoot(std::unique_ptr<CPlate> root);

 private:
  friend class CTitleReader;
  void IndexObject(CBaseObject& object);
  void ClearTree();

  std::unique_ptr<CPlate> root_;
  std::vector<std::shared_ptr<CRes>> resources_;
  std::vector<std::shared_ptr<CVariable>> variables_;
  // Where AddVariable finds what its rules look for; built again when it no longer holds.
  CVariableIndex variable_index_;
  std::int32_t next_id_ = 1;
  std::u16string parent_folder_;
  std::u16string title_folder_[2];
  bool loading_ = false;
  std::int32_t file_version_ = 0;
  std::uint32_t options_ = 0;
  std::int32_t lms_mode_ = 0;
  std::u16string password_;
  bool has_verifier_ = false;
  std::vector<std::uint8_t> verifier_;
  bool has_second_block_ = false;
  std::vector<std::uint8_t> second_block_;
  std::u16string title_path_;
  std::uint32_t serial_ = 0;
  std::uint32_t required_players_ = 0;
  std::vector<CPlate*> page_list_;
  std::string signature_;

  CMessageTexts own_message_texts_;
  CMessageTexts* message_texts_ = &own_message_texts_;
  ITitleLoadServices* services_ = &StandInTitleLoadServices();
  ITitleDecryptor* decryptor_ = &DefaultTitleDecryptor();

  // Object ids of the tree: the object first attached with each id, and the ids met more
  // than once, for which the depth-first walk decides.
  std::unordered_map<std::int32_t, CBaseObject*> object_index_;
  std::unordered_set<std::int32_t> repeated_ids_;
  std::unordered_map<std::int32_t, std::size_t> resource_index_;
  bool resource_index_valid_ = true;
  std::unique_ptr<CBaseObject> loading_object_;
};
