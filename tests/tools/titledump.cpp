// Loads a title file, or with --package the title packaged in an executable, and prints one
// JSON object describing it on stdout. Exit code 0 when loading returned (even after a
// corrupted-data message), 2 when the title was refused or no package was found.
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <cstdio>
#include <filesystem>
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

QJsonObject TreeNode(const CBaseObject& object) {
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
  QJsonArray children;
  for (const auto& child : object.Children()) children.append(TreeNode(*child));
  node["children"] = children;
  return node;
}

}  // namespace

int main(int argc, char** argv) {
  const bool package = argc == 3 && std::string(argv[1]) == "--package";
  if (argc != 2 && !package) {
    std::fprintf(stderr, "usage: titledump TITLE.qzt\n       titledump --package EXECUTABLE\n");
    return 1;
  }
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
  out["tree"] = title.GetRoot() ? QJsonValue(TreeNode(*title.GetRoot())) : QJsonValue(QJsonValue::Null);
  const QByteArray json = QJsonDocument(out).toJson(QJsonDocument::Indented);
  std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
  platform::SetUi(nullptr);
  return loaded ? 0 : 2;
}
