/*
 * Provides the `UiServices` dialogs with Qt widgets: message boxes, a beep, a one-line text prompt
 * and a file-open dialog. Each dialog runs modally over the active window. Empty captions become
 * the application's display name, except in the file dialog. Qt's results are mapped back to the
 * platform's answers (`IDOK`, `IDYES` and the rest) or to an output parameter plus a bool.
 * `FilterToNameFilters` rewrites the platform's "description|patterns" filter string into Qt's
 * name-filter syntax for `OpenFile`.
 */
#include "platform/win/DesktopUi.h"

#include "platform/win/Application.h"

#include "platform/system/Utf.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace platform {

namespace {

QString ToQString(const std::u16string& text) {
  // The length is passed explicitly, so the text needs no terminating zero.
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text) {
  // QString stores UTF-16 units, so they are copied unchanged into the `char16_t` string.
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

QString Caption(const std::u16string& caption) {
  return ToQString(caption.empty() ? Application::DisplayName() : caption);
}

class DesktopUi : public UiServices {
 public:
  int MessageBox(const MessageBoxRequest& request) override {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(Caption(request.caption));
    box.setText(ToQString(request.text));
    // Only the icon bits are read; a value outside the four known icons leaves the box without
    // one.
    switch (request.flags & MB_ICONMASK) {
      case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
      case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
      case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
      case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    struct Choice {
      QMessageBox::StandardButton button;
      int answer;
    };
    std::vector<Choice> choices;
    // Any type other than these three, `MB_OK` included, gets a single OK button. The first choice
    // is also the default button.
    switch (request.flags & MB_TYPEMASK) {
      case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
      case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
      case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
      default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& choice : choices) buttons |= choice.button;
    box.setStandardButtons(buttons);
    box.setDefaultButton(choices.front().button);
    if (request.flags & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // `exec` returns the pressed button's `StandardButton` value, which is matched back to the
    // platform answer below.
    const int pressed = box.exec();
    for (const Choice& choice : choices) {
      if (pressed == choice.button) return choice.answer;
    }
    // Closed without a button: the platform answers Cancel, or OK for a box with OK alone.
    return (request.flags & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
  }

  void Beep(std::uint32_t) override { QApplication::beep(); }

  bool PromptText(const TextPromptRequest& request, std::u16string& text) override {
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(Caption(request.caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(ToQString(request.label), &dialog);
    auto* edit = new QLineEdit(&dialog);
    if (request.masked) edit->setEchoMode(QLineEdit::Password);
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // A refused text leaves the dialog open, emptied, with the focus in the edit.
    std::u16string accepted;
    // With no `accept` check every text is accepted. Otherwise a rejected text leaves the dialog
    // open for another try.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
      const std::u16string typed = FromQString(edit->text());
      if (!request.accept || request.accept(typed)) {
        accepted = typed;
        dialog.accept();
        return;
      }
      edit->clear();
      edit->setFocus();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // `text` is written only on acceptance; Cancel or closing the dialog empties it.
    if (dialog.exec() == QDialog::Accepted) {
      text = accepted;
      return true;
    }
    text.clear();
    return false;
  }

  bool OpenFile(const OpenFileRequest& request, std::string& path) override {
    // An empty caption becomes a null `QString`, leaving the title to Qt instead of the display
    // name.
    const QString chosen = QFileDialog::getOpenFileName(
        QApplication::activeWindow(), request.caption.empty() ? QString() : ToQString(request.caption),
        QString::fromStdString(request.folder), ToQString(FilterToNameFilters(request.filter)));
    // `toStdString` gives UTF-8. A cancelled dialog yields an empty path and false.
    path = chosen.toStdString();
    return !chosen.isEmpty();
  }
};

}  // namespace

std::unique_ptr<UiServices> MakeDesktopUi() { return std::make_unique<DesktopUi>(); }

std::u16string FilterToNameFilters(const std::u16string& filter) {
  std::vector<std::u16string> parts;
  std::u16string part;
  for (char16_t ch : filter) {
    if (ch == u'|') {
      parts.push_back(part);
      part.clear();
    } else {
      part += ch;
    }
  }
  // A trailing '|' adds no empty part. Empty parts between separators are kept, and they matter
  // below.
  if (!part.empty()) parts.push_back(part);
  std::u16string result;
  // Parts are taken as (description, patterns) pairs. A description left without patterns is
  // dropped. E.g. "Text (*.txt)|*.txt|All|*.*|" becomes "Text (*.txt);;All (*)".
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    // An empty description ends the list, as a doubled '|' does in platform filters.
    if (parts[i].empty()) break;
    std::u16string patterns;
    std::u16string pattern;
    std::u16string source = parts[i + 1];
    // The extra ';' flushes the last pattern inside the loop.
    source.push_back(u';');
    for (char16_t ch : source) {
      if (ch != u';') {
        pattern += ch;
        continue;
      }
      if (pattern == u"*.*") pattern.resize(1);  // "*"
      // Empty patterns from ";;" or a trailing ';' are skipped.
      if (!pattern.empty()) {
        if (!patterns.empty()) patterns.push_back(u' ');
        patterns.append(pattern);
      }
      pattern.clear();
    }
    // The description often repeats the patterns already; Qt wants them in parentheses.
    std::u16string description = parts[i];
    const std::size_t open = description.rfind(u'(');
    // Cuts the last parenthesised part and the spaces before it: "Text (*.txt)" becomes "Text". A
    // description that starts with '(' is kept whole.
    if (open != std::u16string::npos && open > 0) description.erase(description.find_last_not_of(u' ', open - 1) + 1);
    if (!result.empty()) result.append(u";;");
    // The patterns are always appended in parentheses, even when empty, which gives "Name ()".
    result.append(description).append(u" (").append(patterns).push_back(u')');
  }
  return result;
}

}  // namespace platform
