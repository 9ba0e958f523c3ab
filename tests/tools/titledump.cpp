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

#include "model/Action.h"
#include "model/AssignableUnit.h"
#include "model/CWObject.h"
#include "model/CodePage.h"
#include "model/EmbeddedMarker.h"
#include "model/ObjForm.h"
#include "model/ObjFormElements.h"
#include "model/ObjMedia.h"
#include "model/ObjMenu.h"
#include "model/ObjProgressBar.h"
#include "model/ObjRefList.h"
#include "model/ObjTOC.h"
#include "model/ObjTestTimer.h"
#include "model/Package.h"
#include "model/TitleData.h"
#include "platform/win/UiServices.h"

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

QString Text(const std::u16string& text) { return QString::fromStdU16String(text); }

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
  if (const auto* element = dynamic_cast<const CObjFormBase*>(&object)) {
    QJsonObject fields;
    fields["options"] = qint64(element->options);
    fields["variable"] = element->variable.StoredValue();
    fields["validation_text"] = Text(element->validation_text);
    if (const auto* entry = dynamic_cast<const CObjFormEntry*>(element)) {
      fields["max_length"] = entry->max_length;
      fields["default_text"] = Text(entry->default_text);
      fields["background"] = entry->background;
    } else if (const auto* list = dynamic_cast<const CObjFormList*>(element)) {
      QJsonArray items;
      for (const auto& item : list->items) items.append(QJsonArray{Text(item.text), item.selected});
      fields["items"] = items;
      fields["background"] = list->background;
    } else if (const auto* radio = dynamic_cast<const CObjFormRadio*>(element)) {
      fields["label"] = Text(radio->label);
    }
    node["fields"] = fields;
  } else if (const auto* group = dynamic_cast<const CObjFormRadioGroup*>(&object)) {
    node["fields"] = QJsonObject{{"flags", qint64(group->group_flags)},
                                 {"variable", group->variable.StoredValue()},
                                 {"validation_text", Text(group->validation_text)}};
  } else if (const auto* form = dynamic_cast<const CObjForm*>(&object)) {
    QJsonArray names, values;
    for (const auto& name : form->field_names) names.append(Text(name));
    for (const auto& value : form->field_values) values.append(Text(value));
    node["fields"] = QJsonObject{{"address", Text(form->submit_address)}, {"flags", qint64(form->form_flags)},
                                 {"names", names}, {"values", values},
                                 {"reply", form->reply_variable.StoredValue()}, {"subject", Text(form->subject)}};
  }
  if (const auto* action = dynamic_cast<const CAction*>(&object)) {
    node["trigger"] = action->trigger;
    node["type"] = action->main_item.action_type;
  }
  if (const auto* media = dynamic_cast<const CMediaObject*>(&object)) {
    const auto* audio = dynamic_cast<const CObjAudio*>(media);
    const auto* video = dynamic_cast<const CObjVideo*>(media);
    QJsonObject fields;
    fields["controller"] = audio ? audio->controller_type : video ? video->controller_shown : 0;
    fields["loop"] = media->loop;
    fields["source_kind"] = media->source_kind;
    fields["address"] = Text(media->address);
    fields["skin"] = media->skin.StoredValue();
    fields["autostart"] = media->autostart;
    if (audio) fields["custom_image"] = audio->custom_image.StoredValue();
    QJsonArray events;
    for (const auto& event : media->media_events) {
      events.append(QJsonObject{{"name", Text(event->name)}, {"time", qint64(event->time)},
                                {"type", event->item.action_type}});
    }
    fields["events"] = events;
    node["fields"] = fields;
  } else if (const auto* anim = dynamic_cast<const CObjAnimImage*>(&object)) {
    QJsonArray params;
    for (const auto& param : anim->flash_params) {
      params.append(QJsonObject{{"name", Text(param->GetName())}, {"value", Text(param->GetValueText())},
                                {"clip", param->IsClipParam()}});
    }
    node["fields"] = QJsonObject{{"autostart", anim->autostart}, {"file_kind", anim->file_kind}, {"params", params}};
  } else if (const auto* unit = dynamic_cast<const CAssignableUnit*>(&object)) {
    QJsonArray prerequisites;
    for (const auto& entry : unit->prerequisites) prerequisites.append(entry.unit ? entry.unit->GetId() : entry.id);
    node["fields"] = QJsonObject{{"number", unit->unit_number}, {"lesson_id", Text(unit->lesson_id)},
                                 {"title", Text(unit->unit_title)}, {"description", Text(unit->description)},
                                 {"prerequisites", prerequisites}};
  } else if (const auto* toc = dynamic_cast<const CObjTOC*>(&object)) {
    node["fields"] = QJsonObject{{"display", toc->display_kind}, {"include_pages", toc->include_pages},
                                 {"scope", QString::fromStdString(TagText(toc->scope))},
                                 {"frame", toc->frame ? toc->frame->GetId() : 0}};
  } else if (const auto* timer = dynamic_cast<const CObjTestTimer*>(&object)) {
    node["fields"] = QJsonObject{{"background", timer->background_color}, {"text_color", timer->text_color}};
  } else if (const auto* bar = dynamic_cast<const CObjProgressBar*>(&object)) {
    node["fields"] = QJsonObject{{"style", qint64(bar->style)}, {"step", bar->step}, {"maximum", bar->maximum},
                                 {"scope", QString::fromStdString(TagText(bar->scope))},
                                 {"frame", bar->frame ? bar->frame->GetId() : 0}};
  } else if (const auto* menu = dynamic_cast<const CObjMenu*>(&object)) {
    QJsonArray entries;
    for (const auto& entry : menu->items) entries.append(Text(entry->text));
    const auto style = [](const MenuStyle& s) {
      return QJsonObject{{"flags", qint64(s.style_flags)}, {"indent", s.text_indent}, {"margin", s.line_margin}};
    };
    const CRes* popup_image = menu->popup_image.Get();
    node["fields"] = QJsonObject{{"items", entries}, {"bar", style(menu->bar_style)},
                                 {"popup", style(menu->popup_style)}, {"popup_image", popup_image ? popup_image->GetId() : 0}};
  } else if (const auto* list = dynamic_cast<const CObjReferenceList*>(&object)) {
    node["fields"] = QJsonObject{{"scope", QString::fromStdString(TagText(list->scope))}};
  }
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
