/*
 * Builds the platform's child controls (edit, static, list box, drop-down, button and scroll bar)
 * by placing a Qt widget inside each control's child window. Control::Native links the two: Attach
 * sizes the widget, hands it the focus and installs Native as its event filter, and Notify sends
 * WM_COMMAND to the parent. Key presses pass through PreTranslateThenDeliver so the surrounding
 * windows see them before the widget does. Each kind's Create calls CreateNative first, then
 * builds the widget and attaches it. Later calls find the widget through qobject_cast and return
 * empty, -1 or 0 when there is none. QuietScope marks changes the program makes so they raise no
 * notifications.
 */
#include "platform/win/Controls.h"

#include "platform/win/Bitmap.h"

#include "platform/win/DeviceContextQt.h"
#include "platform/win/Dispatcher.h"
#include "platform/win/Input.h"
#include "platform/win/KeyMap.h"
#include "platform/win/PaintBridge.h"
#include "platform/win/TextDrawing.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

QString ToQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

QColor ToQColor(COLORREF colour) {
  // COLORREF keeps red in the low byte (0x00BBGGRR), so 0x0000FF becomes pure red.
  return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Only Alt, Control and Shift are mapped; the keypad flag is passed to the key lookup separately.
unsigned ModifiersFromQt(Qt::KeyboardModifiers modifiers) {
  unsigned result = 0;
  if (modifiers & Qt::AltModifier) result |= MOD_ALT;
  if (modifiers & Qt::ControlModifier) result |= MOD_CONTROL;
  if (modifiers & Qt::ShiftModifier) result |= MOD_SHIFT;
  return result;
}

// Radio buttons and check boxes of the platform that the parent checks, not a click.
template <class Base>
class FixedStateButton : public Base {
 public:
  using Base::Base;

 protected:
  // Clicking does not toggle the state; it changes only through setChecked (SetCheck), after the
  // parent has seen BN_CLICKED.
  void nextCheckState() override {}
};

}  // namespace

// The size of a control's widget in its window `host`: no larger on either side than the
// top-level window it shows in (or a large page), or than reaches the far edge of that window
// from where the host lies in it, nor than any picture may be, since the widget's drawing (its
// style's pictures, printing) costs its whole size and no more of it can show.
namespace {
// Example: a host 40000 wide in an 800-wide window at x = 0 gets min(32767, max(800, 8192, 800)) =
// 8192. If instead it starts at x = -20000, it gets max(800, 8192, 20800) = 20800.
QSize WidgetSize(const QWidget& host) {
  // Room for a page larger than its window, scrolled.
  constexpr int kLeastRoom = 8192;
  int w = std::min(host.width(), kMaxBitmapSide), h = std::min(host.height(), kMaxBitmapSide);
  // A top-level host has no enclosing window, so only the picture limit applies.
  if (const QWidget* top = host.window(); top && top != &host) {
    // A host that starts far above or left of the window (one flying in) shows a part far
    // from its corner.
    const QPoint at = host.mapTo(top, QPoint(0, 0));
    w = std::min(w, std::max({top->width(), kLeastRoom, top->width() - at.x()}));
    h = std::min(h, std::max({top->height(), kLeastRoom, top->height() - at.y()}));
  }
  return QSize(w, h);
}
}  // namespace

struct Control::Native : public QObject {
  Native(Control* control, int control_id) : owner(control), id(control_id) {}

  // The kind's widget fills the control's window and takes its focus and input.
  void Attach(QWidget* native_widget) {
    widget = native_widget;
    QWidget* host = detail::WindowAccess::Widget(*owner);
    // The widget sits at the host's origin; its size comes from WidgetSize rather than always from
    // the host's full size.
    widget->setGeometry(QRect(QPoint(0, 0), WidgetSize(*host)));
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(this);
    // Clicks land on the widget's parts (a list's viewport).
    for (QWidget* part : widget->findChildren<QWidget*>()) part->installEventFilter(this);
    // Giving the control's window the focus passes it on to the widget.
    host->setFocusProxy(widget);
    widget->show();
  }

  void Notify(std::uint32_t code) {
    if (quiet) return;
    if (Window* parent = owner->Parent()) {
      // The control's id and the notification code go in wParam, and the control's handle in
      // lParam.
      SendMessage(parent, WM_COMMAND, MakeCommandParam(id, code), LPARAM(owner->Handle()));
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Events for the widget or any of its descendant parts are handled; others pass unchanged.
    if (!widget || (watched != widget && !widget->isAncestorOf(qobject_cast<QWidget*>(watched)))) return false;
    if (event->type() == QEvent::FocusIn && watched == widget) {
      // The flag tells whether the focus came from the window being activated rather than from a
      // click or a key.
      detail::WindowAccess::NativeFocusIn(*owner,
                                          static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason);
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      // A click gives the control the focus, also a click the program sends.
      if (!owner->HasFocus() && widget->focusPolicy() != Qt::NoFocus) owner->SetFocus();
    } else if (event->type() == QEvent::KeyPress && watched == widget) {
      // Returning true keeps Qt from delivering the key itself; the widget gets it only through
      // the sendEvent inside.
      return PreTranslateThenDeliver(static_cast<QKeyEvent*>(event));
    } else if (event->type() == QEvent::ShortcutOverride) {
      // Tab must come as a key press, never as the widgets' own focus chain.
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Accepting the override makes Tab arrive as a key press, which the KeyPress branch then
      // sends through pre-translation.
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab) event->accept();
    }
    return false;
  }

  // The control and the windows around it (the page of a form element) have the key first; then
  // the widget, and the windows around the control what the widget leaves, without having it
  // again. True: the key's delivery ends here.
  bool PreTranslateThenDeliver(QKeyEvent* key) {
    const QKeyEvent*& pretranslated = detail::WindowAccess::PretranslatedKey();
    // The same event comes back through this filter when it is re-sent to the widget below; this
    // lets it through instead of pre-translating it twice.
    if (key == pretranslated) return false;
    unsigned modifiers = ModifiersFromQt(key->modifiers());
    int virtual_key = VirtualKeyFromQtKey(key->key(), key->modifiers() & Qt::KeypadModifier);
    // Qt reports Shift+Tab as Backtab; the windows see it as VK_TAB with Shift.
    if (key->key() == Qt::Key_Backtab) {
      virtual_key = VK_TAB;
      modifiers |= MOD_SHIFT;
    }
    // A window that pre-translates the key may close the control's page (and so this); only
    // what lives on is used afterwards.
    const WindowHandle control = owner->Handle();
    const QPointer<QWidget> target = widget;
    const bool consumed = detail::WindowAccess::PreTranslateKeyDown(*owner, virtual_key, modifiers);
    // The widget gets the key only if no window consumed it and both the widget and the control
    // window still exist.
    if (!consumed && target && Window::FromHandle(control)) {
      const QKeyEvent* outer = pretranslated;
      pretranslated = key;
      QCoreApplication::sendEvent(target, key);
      // Restoring the outer value keeps a key that is delivered inside another key's delivery from
      // clearing the outer one's mark.
      pretranslated = outer;
    }
    // Accepted in every case, so Qt does not pass the key up to the host windows a second time.
    key->accept();
    return true;
  }

  Control* owner;
  int id;
  QPointer<QWidget> widget;
  // Set while the program changes the control, which then tells its parent nothing.
  bool quiet = false;
  // Characters the user may type; SetLimitText changes it.
  int limit = 30000;
  // The length of the text the program last set, which the limit does not cut.
  int longest_set = 0;
};

namespace {

class QuietScope {
 public:
  // The previous flag is saved and restored, so a nested scope does not end an outer one's quiet.
  explicit QuietScope(Control::Native& native) : native_(native), saved_(native.quiet) { native.quiet = true; }
  ~QuietScope() { native_.quiet = saved_; }

 private:
  Control::Native& native_;
  bool saved_;
};

// Searches as the platform's list controls do: from the item after `start`, round to the top.
template <class Lookup>
int FindExact(int count, int start, const std::u16string& text, Lookup item_text) {
  if (count <= 0) return -1;
  const QString wanted = ToQString(text);
  // A start of -1 or out of range searches the whole list from item 0. Otherwise the search begins
  // after start and wraps round: with count 5 and start 3 it checks 4, 0, 1, 2, 3. Matching is
  // whole-text and ignores case.
  const int first = start < 0 || start >= count ? 0 : start + 1;
  for (int n = 0; n < count; ++n) {
    const int index = (first + n) % count;
    if (item_text(index).compare(wanted, Qt::CaseInsensitive) == 0) return index;
  }
  return -1;
}

}  // namespace

Control::Control() = default;

Control::~Control() { Destroy(); }

// Native is made only after Create succeeds, so a failed create leaves native_ null and every
// later call does nothing.
bool Control::CreateNative(Window& parent, const Rect& rect, int id, std::uint32_t /*style*/, bool takes_focus) {
  WindowParams params;
  params.kind = WindowKind::Child;
  params.parent = &parent;
  params.rect = rect;
  params.style = takes_focus ? std::uint32_t(WS_TAKES_FOCUS) : 0u;
  params.control_id = id;
  params.visible = true;
  if (!Create(params)) return false;
  native_ = std::make_unique<Native>(this, id);
  return true;
}

void Control::OnSize(Size /*size*/) {
  // Recomputed because WidgetSize depends on both the host's size and where it lies in its window.
  if (native_ && native_->widget) native_->widget->resize(WidgetSize(*detail::WindowAccess::Widget(*this)));
}

void Control::OnParentMoved() {
  if (native_ && native_->widget) native_->widget->resize(WidgetSize(*detail::WindowAccess::Widget(*this)));
}

void Control::OnDestroy() {
  // The filter is removed before Native goes, so the widget no longer reports to it.
  if (native_ && native_->widget) native_->widget->removeEventFilter(native_.get());
  native_.reset();
}

void Control::SetFont(const LogFont& font) {
  if (!native_ || !native_->widget) return;
  QFont qfont;
  text::MakeFont(font, qfont);
  native_->widget->setFont(qfont);
}

std::u16string Control::FontFamily() const {
  if (!native_ || !native_->widget) return {};
  return FromQString(QFontInfo(native_->widget->font()).family());
}

void Control::SetColors(COLORREF text, COLORREF back) {
  if (!native_ || !native_->widget) return;
  QPalette palette = native_->widget->palette();
  // COLORREF(-1) leaves that colour as it is. The text colour goes to three roles so that edits,
  // labels and buttons all follow it, while the back colour sets only the Base role.
  if (text != COLORREF(-1)) {
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
      palette.setColor(role, ToQColor(text));
    }
  }
  if (back != COLORREF(-1)) palette.setColor(QPalette::Base, ToQColor(back));
  native_->widget->setPalette(palette);
}

void Control::Print(DeviceContext& dc, int x, int y) {
  if (!native_ || !native_->widget) return;
  QWidget* widget = native_->widget;
  // Rendered into a transparent image first, then drawn at (x, y); nothing is drawn when the
  // device context has no painter.
  QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Buttons draw on whatever lies behind them; the other controls fill their background.
  const QWidget::RenderFlags flags = qobject_cast<QAbstractButton*>(widget)
                                         ? QWidget::RenderFlags(QWidget::DrawChildren)
                                         : QWidget::DrawWindowBackground | QWidget::DrawChildren;
  widget->render(&image, QPoint(), QRegion(), flags);
  if (QPainter* painter = PainterOf(dc)) painter->drawImage(QPoint(x, y), image);
}

// Edit fields.

bool EditControl::Create(Window& parent, const Rect& rect, int id, std::uint32_t style) {
  if (!CreateNative(parent, rect, id, style)) return false;
  Native& n = *native();
  QWidget* host = detail::WindowAccess::Widget(*this);
  if (style & ES_MULTILINE) {
    auto* edit = new QPlainTextEdit(host);
    edit->setReadOnly(style & ES_READONLY);
    // Tab goes into the text and does not move the focus.
    edit->setTabChangesFocus(false);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QObject::connect(edit, &QPlainTextEdit::textChanged, &n, [&n, edit] {
      // Text beyond the larger of the limit and the last set length is cut. For example, with
      // limit 10 after a 25-character SetText, a 26th typed character is removed. The cut runs
      // under QuietScope, so its own textChanged neither cuts again nor notifies; this call then
      // notifies once.
      const int allowed = std::max(n.limit, n.longest_set);
      if (!n.quiet && edit->toPlainText().size() > allowed) {
        QuietScope quiet(n);
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(allowed);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
      }
      n.Notify(EN_CHANGE);
    });
    n.Attach(edit);
  } else {
    auto* edit = new QLineEdit(host);
    edit->setReadOnly(style & ES_READONLY);
    // The limit is enforced by QLineEdit itself; SetText raises it temporarily.
    edit->setMaxLength(n.limit);
    if (style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
    QObject::connect(edit, &QLineEdit::textChanged, &n, [&n, edit](const QString& text) {
      // A longer text the program set is kept; once it is shorter the limit holds again.
      if (edit->maxLength() > n.limit && text.size() <= n.limit) edit->setMaxLength(n.limit);
      n.Notify(EN_CHANGE);
    });
    n.Attach(edit);
  }
  return true;
}

std::u16string EditControl::GetText() const {
  if (!native() || !native()->widget) return {};
  if (auto* line = qobject_cast<QLineEdit*>(native()->widget)) return FromQString(line->text());
  QString text = static_cast<QPlainTextEdit*>(native()->widget.data())->toPlainText();
  // The platform's line ends are CR LF, while QPlainTextEdit uses LF.
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return FromQString(text);
}

void EditControl::SetText(const std::u16string& text) {
  if (!native() || !native()->widget) return;
  // The limit holds for typing, not for the text the program sets.
  native()->longest_set = static_cast<int>(text.size());
  if (auto* line = qobject_cast<QLineEdit*>(native()->widget)) {
    // Unlike the multi-line branch, this setText runs outside QuietScope, so the parent gets
    // EN_CHANGE.
    line->setMaxLength(std::max(native()->limit, static_cast<int>(text.size())));
    line->setText(ToQString(text));
    return;
  }
  QString plain = ToQString(text);
  // CR LF is turned into LF before lone CRs, so "a\r\nb" keeps one line break, not two.
  plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QuietScope quiet(*native());
  static_cast<QPlainTextEdit*>(native()->widget.data())->setPlainText(plain);
}

void EditControl::SetLimitText(int limit) {
  if (!native() || !native()->widget) return;
  // Zero or a negative value means practically no limit.
  native()->limit = limit > 0 ? limit : 0x7FFFFFFE;
  if (auto* line = qobject_cast<QLineEdit*>(native()->widget)) {
    // maxLength never drops below the current text length, so existing text is not cut.
    line->setMaxLength(std::max(native()->limit, static_cast<int>(line->text().size())));
  }
}

void EditControl::SetSel(int start, int end) {
  if (!native() || !native()->widget) return;
  if (auto* line = qobject_cast<QLineEdit*>(native()->widget)) {
    const int length = int(line->text().size());
    // A negative start clears the selection; a negative end means up to the end of the text. Both
    // ends clamp to the length, so on a 5-character line SetSel(2, -1) selects characters 2 to 5.
    if (start < 0) {
      line->deselect();
    } else {
      const int from = std::min(start, length);
      const int to = end < 0 ? length : std::min(end, length);
      line->setSelection(from, to - from);
    }
    return;
  }
  auto* edit = static_cast<QPlainTextEdit*>(native()->widget.data());
  QTextCursor cursor = edit->textCursor();
  if (start < 0) {
    cursor.clearSelection();
  } else {
    // characterCount includes the document's closing paragraph separator, hence the -1.
    const int length = edit->document()->characterCount() - 1;
    cursor.setPosition(std::min(start, length));
    cursor.setPosition(end < 0 ? length : std::min(end, length), QTextCursor::KeepAnchor);
  }
  edit->setTextCursor(cursor);
  edit->ensureCursorVisible();
}

bool EditControl::HasSelection() const {
  if (!native() || !native()->widget) return false;
  if (auto* line = qobject_cast<QLineEdit*>(native()->widget)) return line->hasSelectedText();
  return static_cast<QPlainTextEdit*>(native()->widget.data())->textCursor().hasSelection();
}

namespace {

// The text of each line a multi-line edit shows, long lines wrapped at its width.
std::vector<QString> DisplayedLines(QPlainTextEdit& edit) {
  std::vector<QString> lines;
  QTextDocument* document = edit.document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    // Asking for the block's rectangle lays the block out when the edit has not shown it yet.
    document->documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    const int count = layout ? layout->lineCount() : 0;
    // A block without layout lines is counted as one line holding its text.
    if (count == 0) {
      lines.push_back(block.text());
      continue;
    }
    for (int i = 0; i < count; ++i) {
      const QTextLine line = layout->lineAt(i);
      lines.push_back(block.text().mid(line.textStart(), line.textLength()));
    }
  }
  // An empty document still reports one empty line, so the count is never 0.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace

int EditControl::GetLineCount() const {
  if (!native() || !native()->widget) return 0;
  if (qobject_cast<QLineEdit*>(native()->widget)) return 1;
  return int(DisplayedLines(*static_cast<QPlainTextEdit*>(native()->widget.data())).size());
}

std::u16string EditControl::GetLine(int index) const {
  if (!native() || !native()->widget || index < 0) return {};
  // A single-line edit has exactly one line, index 0.
  if (auto* line = qobject_cast<QLineEdit*>(native()->widget)) return index == 0 ? FromQString(line->text()) : u"";
  const std::vector<QString> lines = DisplayedLines(*static_cast<QPlainTextEdit*>(native()->widget.data()));
  return std::size_t(index) < lines.size() ? FromQString(lines[std::size_t(index)]) : u"";
}

// Static texts.

bool StaticControl::Create(Window& parent, const Rect& rect, int id, const std::u16string& text) {
  if (!CreateNative(parent, rect, id, 0, false)) return false;
  auto* label = new QLabel(detail::WindowAccess::Widget(*this));
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(ToQString(text));
  native()->Attach(label);
  // Set after Attach, which gives every widget StrongFocus; a static text never takes the focus.
  label->setFocusPolicy(Qt::NoFocus);
  return true;
}

void StaticControl::SetText(const std::u16string& text) {
  if (auto* label = native() ? qobject_cast<QLabel*>(native()->widget) : nullptr) label->setText(ToQString(text));
}

std::u16string StaticControl::GetText() const {
  auto* label = native() ? qobject_cast<QLabel*>(native()->widget) : nullptr;
  return label ? FromQString(label->text()) : std::u16string();
}

// List boxes.

namespace {

QListWidget* ListOf(const Control::Native* native) {
  return native ? qobject_cast<QListWidget*>(native->widget) : nullptr;
}

QComboBox* ComboOf(const Control::Native* native) {
  return native ? qobject_cast<QComboBox*>(native->widget) : nullptr;
}

}  // namespace

bool ListBoxControl::Create(Window& parent, const Rect& rect, int id, std::uint32_t style) {
  if (!CreateNative(parent, rect, id, style)) return false;
  Native& n = *native();
  auto* list = new QListWidget(detail::WindowAccess::Widget(*this));
  // Extended selection is checked first, so it wins when both multi-select styles are given.
  if (style & LBS_EXTENDEDSEL) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  } else if (style & LBS_MULTIPLESEL) {
    list->setSelectionMode(QAbstractItemView::MultiSelection);
  } else {
    list->setSelectionMode(QAbstractItemView::SingleSelection);
  }
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Fires for the user's selections; the program's SetSel and SetCurSel run quiet and send
  // nothing.
  QObject::connect(list, &QListWidget::itemSelectionChanged, &n, [&n] { n.Notify(LBN_SELCHANGE); });
  if (style & LBS_DRAGREORDER) {
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    // Sent after the user drags an item to a new row.
    QObject::connect(list->model(), &QAbstractItemModel::rowsMoved, &n, [&n] { n.Notify(LBN_DRAGMOVED); });
  }
  n.Attach(list);
  return true;
}

void ListBoxControl::ResetContent() {
  if (QListWidget* list = ListOf(native())) {
    QuietScope quiet(*native());
    list->clear();
  }
}

int ListBoxControl::AddString(const std::u16string& text) {
  QListWidget* list = ListOf(native());
  if (!list) return -1;
  QuietScope quiet(*native());
  list->addItem(ToQString(text));
  return list->count() - 1;
}

int ListBoxControl::InsertString(int index, const std::u16string& text) {
  QListWidget* list = ListOf(native());
  // -1 appends at the end; any index from 0 to count is valid, and the index used is returned.
  if (!list || index < -1 || index > list->count()) return -1;
  if (index == -1) index = list->count();
  QuietScope quiet(*native());
  list->insertItem(index, ToQString(text));
  return index;
}

int ListBoxControl::DeleteString(int index) {
  QListWidget* list = ListOf(native());
  if (!list || index < 0 || index >= list->count()) return -1;
  QuietScope quiet(*native());
  delete list->takeItem(index);
  // Returns the number of items left.
  return list->count();
}

bool ListBoxControl::SetItemData(int index, std::intptr_t data) {
  QListWidget* list = ListOf(native());
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  if (!item) return false;
  // Stored under Qt::UserRole; an item that was never given data reads back as 0.
  item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(data));
  return true;
}

std::intptr_t ListBoxControl::GetItemData(int index) const {
  QListWidget* list = ListOf(native());
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  return item ? std::intptr_t(item->data(Qt::UserRole).toLongLong()) : 0;
}

int ListBoxControl::GetCount() const {
  QListWidget* list = ListOf(native());
  return list ? list->count() : 0;
}

std::u16string ListBoxControl::GetText(int index) const {
  QListWidget* list = ListOf(native());
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  return item ? FromQString(item->text()) : std::u16string();
}

int ListBoxControl::FindStringExact(int start, const std::u16string& text) const {
  QListWidget* list = ListOf(native());
  if (!list) return -1;
  return FindExact(list->count(), start, text, [list](int i) { return list->item(i)->text(); });
}

void ListBoxControl::SetSel(int index, bool selected) {
  QListWidget* list = ListOf(native());
  if (!list) return;
  QuietScope quiet(*native());
  for (int i = 0; i < list->count(); ++i) {
    // An index of -1 applies the change to every item.
    if (index == -1 || index == i) list->item(i)->setSelected(selected);
  }
}

bool ListBoxControl::GetSel(int index) const {
  QListWidget* list = ListOf(native());
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  return item && item->isSelected();
}

void ListBoxControl::SetCurSel(int index) {
  QListWidget* list = ListOf(native());
  if (!list) return;
  QuietScope quiet(*native());
  // Clears before selecting, so exactly one item is selected afterwards. An index out of range
  // also clears the current item, leaving nothing selected.
  list->clearSelection();
  if (index >= 0 && index < list->count()) {
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  } else {
    list->setCurrentIndex(QModelIndex());
  }
}

int ListBoxControl::GetCurSel() const {
  QListWidget* list = ListOf(native());
  if (!list) return -1;
  // Returns the lowest selected row, not Qt's current row; in a multi-select list that is the
  // first selected item.
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->isSelected()) return i;
  }
  return -1;
}

// Drop-down lists.

bool ComboBoxControl::Create(Window& parent, const Rect& rect, int id, std::uint32_t style) {
  if (!CreateNative(parent, rect, id, style)) return false;
  Native& n = *native();
  auto* combo = new QComboBox(detail::WindowAccess::Widget(*this));
  combo->setEditable(false);
  // activated fires only on the user's choice, not on setCurrentIndex, so program changes send
  // nothing without needing QuietScope.
  QObject::connect(combo, &QComboBox::activated, &n, [&n] { n.Notify(CBN_SELENDOK); });
  n.Attach(combo);
  return true;
}

void ComboBoxControl::ResetContent() {
  if (QComboBox* combo = ComboOf(native())) combo->clear();
}

int ComboBoxControl::AddString(const std::u16string& text) {
  QComboBox* combo = ComboOf(native());
  if (!combo) return -1;
  combo->addItem(ToQString(text));
  // Unlike Qt's, the platform's drop-down list selects nothing until told to.
  if (combo->count() == 1) combo->setCurrentIndex(-1);
  return combo->count() - 1;
}

int ComboBoxControl::GetCount() const {
  QComboBox* combo = ComboOf(native());
  return combo ? combo->count() : 0;
}

std::u16string ComboBoxControl::GetText(int index) const {
  QComboBox* combo = ComboOf(native());
  return combo && index >= 0 && index < combo->count() ? FromQString(combo->itemText(index)) : std::u16string();
}

int ComboBoxControl::FindStringExact(int start, const std::u16string& text) const {
  QComboBox* combo = ComboOf(native());
  if (!combo) return -1;
  return FindExact(combo->count(), start, text, [combo](int i) { return combo->itemText(i); });
}

void ComboBoxControl::SetCurSel(int index) {
  QComboBox* combo = ComboOf(native());
  // An index out of range selects nothing.
  if (combo) combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int ComboBoxControl::GetCurSel() const {
  QComboBox* combo = ComboOf(native());
  return combo ? combo->currentIndex() : -1;
}

// Radio buttons and check boxes.

namespace {

// A button drawn by its parent (WM_DRAWITEM).
class OwnerDrawnButton : public QAbstractButton {
 public:
  OwnerDrawnButton(Control* owner, int id, QWidget* parent) : QAbstractButton(parent), owner_(owner), id_(id) {}

 protected:
  void nextCheckState() override {}
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The painter is wrapped as a DeviceContext, and the parent draws the face on WM_DRAWITEM.
    // info lives only on this stack frame, for the duration of SendMessage.
    detail::PaintWithDeviceContext(&painter, width(), height(), [this](DeviceContext& dc) {
      DrawItemInfo info{&dc, Rect{0, 0, width(), height()}, isChecked(), id_};
      SendMessage(owner_->Parent(), WM_DRAWITEM, WPARAM(id_), LPARAM(&info));
    });
  }

 private:
  Control* owner_;
  int id_;
};

QAbstractButton* ButtonOf(const Control::Native* native) {
  return native ? qobject_cast<QAbstractButton*>(native->widget) : nullptr;
}

}  // namespace

bool ButtonControl::Create(Window& parent, const Rect& rect, int id, std::uint32_t style,
                           const std::u16string& caption) {
  if (!CreateNative(parent, rect, id, style)) return false;
  Native& n = *native();
  QWidget* host = detail::WindowAccess::Widget(*this);
  QAbstractButton* button = nullptr;
  // Any type not listed below becomes a check box.
  const std::uint32_t type = style & BS_TYPEMASK;
  switch (type) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: {
      auto* push = new QPushButton(host);
      // BS_DEFPUSHBUTTON is handled like a plain push button; neither turns into a default button
      // that Enter presses.
      push->setAutoDefault(false);
      button = push;
      break;
    }
    case BS_OWNERDRAW: button = new OwnerDrawnButton(this, id, host); break;
    case BS_RADIOBUTTON: {
      auto* radio = new FixedStateButton<QRadioButton>(host);
      // Radio buttons in the same parent do not uncheck each other; only SetCheck changes them.
      radio->setAutoExclusive(false);
      button = radio;
      break;
    }
    default: button = new FixedStateButton<QCheckBox>(host); break;
  }
  // Owner-drawn buttons are checkable too, so their state reaches the parent in DrawItemInfo.
  button->setCheckable(type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON);
  button->setText(ToQString(caption));
  // Right-to-left layout puts the caption on the left of the box.
  if (style & BS_LEFTTEXT) button->setLayoutDirection(Qt::RightToLeft);
  // clicked comes from the user's click, not from setChecked, so SetCheck sends no BN_CLICKED.
  QObject::connect(button, &QAbstractButton::clicked, &n, [&n] { n.Notify(BN_CLICKED); });
  n.Attach(button);
  return true;
}

void ButtonControl::SetCheck(bool checked) {
  if (QAbstractButton* button = ButtonOf(native())) {
    button->setChecked(checked);
    // Repaints explicitly, which an owner-drawn face relies on to show the new state.
    button->update();
  }
}

bool ButtonControl::GetCheck() const {
  QAbstractButton* button = ButtonOf(native());
  return button && button->isChecked();
}

void ButtonControl::SetText(const std::u16string& caption) {
  if (QAbstractButton* button = ButtonOf(native())) button->setText(ToQString(caption));
}

std::u16string ButtonControl::GetText() const {
  QAbstractButton* button = ButtonOf(native());
  return button ? FromQString(button->text()) : std::u16string();
}

// Scroll bars.

namespace {

QScrollBar* BarOf(const Control::Native* native) {
  return native ? qobject_cast<QScrollBar*>(native->widget) : nullptr;
}

}  // namespace

bool ScrollBarControl::Create(Window& parent, const Rect& rect, int id, bool vertical) {
  if (!CreateNative(parent, rect, id, 0, false)) return false;
  Native& n = *native();
  auto* bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, detail::WindowAccess::Widget(*this));
  n.Attach(bar);
  // Set after Attach, which gives the widget StrongFocus; a scroll bar never takes the focus.
  bar->setFocusPolicy(Qt::NoFocus);
  const std::uint32_t message = vertical ? WM_VSCROLL : WM_HSCROLL;
  QObject::connect(bar, &QScrollBar::valueChanged, &n, [&n, message] {
    if (n.quiet) return;
    if (Window* owner_parent = n.owner->Parent()) {
      // Every value change the user makes is reported as SB_THUMBPOSITION, whether from dragging,
      // an arrow or a page click; the parent reads the new value with GetPos.
      SendMessage(owner_parent, message, SB_THUMBPOSITION, LPARAM(n.owner->Handle()));
    }
  });
  return true;
}

void ScrollBarControl::SetRange(int maximum, int page, int line) {
  QScrollBar* bar = BarOf(native());
  if (!bar) return;
  QuietScope quiet(*native());
  // The range runs from 0 to the maximum, and a negative maximum becomes 0; page and line steps
  // are at least 1. Shrinking the range may move the value, which the quiet scope keeps from being
  // reported.
  bar->setRange(0, std::max(0, maximum));
  bar->setPageStep(std::max(1, page));
  bar->setSingleStep(std::max(1, line));
}

void ScrollBarControl::SetPos(int position) {
  QScrollBar* bar = BarOf(native());
  if (!bar) return;
  QuietScope quiet(*native());
  // QScrollBar clamps the value into the range set by SetRange.
  bar->setValue(position);
}

int ScrollBarControl::GetPos() const {
  QScrollBar* bar = BarOf(native());
  return bar ? bar->value() : 0;
}

}  // namespace platform
