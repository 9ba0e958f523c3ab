/*
 * Turns an object's class-specific fields into JSON by testing its dynamic type against model
 * classes in turn; the first match returns. Form elements get shared fields plus those of the
 * entry, list or radio subclass. Radio groups, forms, media, animated images, assignable units,
 * tables of contents, timers, progress bars, menus and reference lists follow. Texts go through
 * Text, tags through TagText and linked objects through their ids.
 */
#include "tests/tools/TitleDumpFields.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "model/AssignableUnit.h"
#include "model/ObjForm.h"
#include "model/ObjFormElements.h"
#include "model/ObjMedia.h"
#include "model/ObjMenu.h"
#include "model/ObjProgressBar.h"
#include "model/ObjRefList.h"
#include "model/ObjTOC.h"
#include "model/ObjTestTimer.h"
#include "model/ObjectTag.h"

QJsonValue ObjectFields(const CBaseObject& object) {
  // CObjFormBase is tested first, so every class derived from it is dumped here with the shared
  // options, variable and validation text and never reaches a later branch.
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
      // Each list item becomes a two-element array of its text and its selected value.
      for (const auto& item : list->items) items.append(QJsonArray{Text(item.text), item.selected});
      fields["items"] = items;
      fields["background"] = list->background;
    } else if (const auto* radio = dynamic_cast<const CObjFormRadio*>(element)) {
      fields["label"] = Text(radio->label);
    }
    return fields;
  } else if (const auto* group = dynamic_cast<const CObjFormRadioGroup*>(&object)) {
    return QJsonObject{{"flags", qint64(group->group_flags)},
                       {"variable", group->variable.StoredValue()},
                       {"validation_text", Text(group->validation_text)}};
  } else if (const auto* form = dynamic_cast<const CObjForm*>(&object)) {
    QJsonArray names, values;
    for (const auto& name : form->field_names) names.append(Text(name));
    for (const auto& value : form->field_values) values.append(Text(value));
    return QJsonObject{{"address", Text(form->submit_address)},
                       {"flags", qint64(form->form_flags)},
                       {"names", names},
                       {"values", values},
                       {"reply", form->reply_variable.StoredValue()},
                       {"subject", Text(form->subject)}};
  }
  if (const auto* media = dynamic_cast<const CMediaObject*>(&object)) {
    const auto* audio = dynamic_cast<const CObjAudio*>(media);
    const auto* video = dynamic_cast<const CObjVideo*>(media);
    QJsonObject fields;
    // Audio's controller_type and video's controller_shown share one key; any other media class
    // reports 0.
    fields["controller"] = audio ? audio->controller_type : video ? video->controller_shown : 0;
    fields["loop"] = media->loop;
    fields["source_kind"] = media->source_kind;
    fields["address"] = Text(media->address);
    fields["skin"] = media->skin.StoredValue();
    fields["autostart"] = media->autostart;
    // The key is present only for audio, so video and other media leave it out rather than writing
    // null.
    if (audio) fields["custom_image"] = audio->custom_image.StoredValue();
    QJsonArray events;
    for (const auto& event : media->media_events) {
      events.append(
          QJsonObject{{"name", Text(event->name)}, {"time", qint64(event->time)}, {"type", event->item.action_type}});
    }
    fields["events"] = events;
    return fields;
  } else if (const auto* anim = dynamic_cast<const CObjAnimImage*>(&object)) {
    QJsonArray params;
    for (const auto& param : anim->flash_params) {
      params.append(QJsonObject{
          {"name", Text(param->GetName())}, {"value", Text(param->GetValueText())}, {"clip", param->IsClipParam()}});
    }
    return QJsonObject{{"autostart", anim->autostart}, {"file_kind", anim->file_kind}, {"params", params}};
  } else if (const auto* unit = dynamic_cast<const CAssignableUnit*>(&object)) {
    QJsonArray prerequisites;
    // A prerequisite linked to a unit shows that unit's id, and an unlinked one falls back to its
    // stored id, so unresolved entries still appear.
    for (const auto& entry : unit->prerequisites) prerequisites.append(entry.unit ? entry.unit->GetId() : entry.id);
    return QJsonObject{{"number", unit->unit_number},
                       {"lesson_id", Text(unit->lesson_id)},
                       {"title", Text(unit->unit_title)},
                       {"description", Text(unit->description)},
                       {"prerequisites", prerequisites}};
  } else if (const auto* toc = dynamic_cast<const CObjTOC*>(&object)) {
    return QJsonObject{{"display", toc->display_kind},
                       {"include_pages", toc->include_pages},
                       {"scope", QString::fromStdString(TagText(toc->scope))},
                       {"frame", toc->frame ? toc->frame->GetId() : 0}};
  } else if (const auto* timer = dynamic_cast<const CObjTestTimer*>(&object)) {
    return QJsonObject{{"background", timer->background_color}, {"text_color", timer->text_color}};
  } else if (const auto* bar = dynamic_cast<const CObjProgressBar*>(&object)) {
    return QJsonObject{{"style", qint64(bar->style)},
                       {"step", bar->step},
                       {"maximum", bar->maximum},
                       {"scope", QString::fromStdString(TagText(bar->scope))},
                       {"frame", bar->frame ? bar->frame->GetId() : 0}};
  } else if (const auto* menu = dynamic_cast<const CObjMenu*>(&object)) {
    QJsonArray entries;
    for (const auto& entry : menu->items) entries.append(Text(entry->text));
    // The bar and popup styles share this helper, so both appear with the same flags, indent and
    // margin keys.
    const auto style = [](const MenuStyle& s) {
      return QJsonObject{{"flags", qint64(s.style_flags)}, {"indent", s.text_indent}, {"margin", s.line_margin}};
    };
    const CRes* popup_image = menu->popup_image.Get();
    return QJsonObject{{"items", entries},
                       {"bar", style(menu->bar_style)},
                       {"popup", style(menu->popup_style)},
                       {"popup_image", popup_image ? popup_image->GetId() : 0}};
  } else if (const auto* list = dynamic_cast<const CObjReferenceList*>(&object)) {
    return QJsonObject{{"scope", QString::fromStdString(TagText(list->scope))}};
  }
  // Reached by any object that matches none of the casts above.
  return QJsonValue::Null;
}
