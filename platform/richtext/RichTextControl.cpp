/*
 * Shows a RichTextView inside a platform child window through a Qt scroll area. Create makes the
 * window and a DocumentArea that fills it, and OnSize keeps the area at the window's size. Each
 * resize, new buffer or scroll request runs Relayout, which sizes the view to the viewport and
 * sets the scroll bar from the view's content height. The view owns the scroll position: the bar
 * mirrors it and writes changes back through scrollContentsBy. The area paints through ViewPainter
 * and holds the view by reference, so the control's view_ must outlive the widget.
 */
#include "platform/richtext/RichTextControl.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

#include "platform/richtext/TextLayout.h"
#include "platform/win/DeviceContextQt.h"
#include "platform/win/Dispatcher.h"

namespace platform::richtext {

namespace {

// Pixels the scroll bar moves for one arrow step.
constexpr int kLineStep = 16;
// Room between the border and the text, as edit fields leave.
constexpr int kInset = 2;

class DocumentArea : public QAbstractScrollArea {
 public:
  DocumentArea(RichTextView& view, QWidget* parent) : QAbstractScrollArea(parent), view_(view) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(kLineStep);
  }

  // The view takes the page's width; the bar the document's height beyond it.
  void Relayout() {
    // The width leaves kInset on each side, matching the x offset paintEvent draws at. The minimum
    // of 1 keeps the view from a zero size while the widget is collapsed.
    view_.SetSize(std::max(1, viewport()->width() - 2 * kInset), std::max(1, viewport()->height()));
    QScrollBar* bar = verticalScrollBar();
    // The range is the content beyond one page: content 500 pixels high in a 200-pixel viewport
    // gives 0-300, and content that fits gives 0.
    bar->setRange(0, std::max(0, view_.ContentHeight() - viewport()->height()));
    bar->setPageStep(std::max(1, viewport()->height()));
    // Setting the value may call scrollContentsBy, which writes the same position back to the
    // view.
    bar->setValue(view_.ScrollY());
    viewport()->update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    // The view draws itself at its scroll position.
    ViewPainter::Paint(view_, painter, kInset, 0);
  }
  void resizeEvent(QResizeEvent* event) override {
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
  }
  void scrollContentsBy(int, int) override {
    // The bar's value is taken as the source here; the view clamps it to its content.
    view_.SetScrollY(verticalScrollBar()->value());
    viewport()->update();
  }
  // Clicks stay with the document, as they do in a read-only field.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

 private:
  RichTextView& view_;
};

}  // namespace

struct RichTextControl::Native {
  // Held as a QPointer so it reads null once Qt has deleted the widget along with its host. That
  // is why each member checks area before using it.
  QPointer<DocumentArea> area;
};

RichTextControl::RichTextControl() = default;

RichTextControl::~RichTextControl() { Destroy(); }

bool RichTextControl::Create(platform::Window& parent, const platform::Rect& rect, int id, bool visible) {
  EnsureGuiApplication();
  WindowParams params;
  params.kind = WindowKind::Child;
  params.parent = &parent;
  params.rect = rect;
  params.control_id = id;
  params.visible = visible;
  params.class_name = u"RichTextControl";
  if (!platform::Window::Create(params)) return false;
  QWidget* host = detail::WindowAccess::Widget(*this);
  native_ = std::make_unique<Native>();
  // Parented to the host widget, so Qt deletes it along with the host; native_ only observes it.
  native_->area = new DocumentArea(view_, host);
  native_->area->setGeometry(0, 0, host->width(), host->height());
  native_->area->show();
  Relayout();
  return true;
}

void RichTextControl::SetBuffer(std::string_view bytes) {
  view_.SetBuffer(bytes);
  view_.SetScrollY(0);
  Relayout();
}

void RichTextControl::SetScrollY(int y) {
  view_.SetScrollY(y);
  Relayout();
}

int RichTextControl::ScrollRange() const {
  if (!native_ || !native_->area) return 0;
  return native_->area->verticalScrollBar()->maximum();
}

void RichTextControl::Relayout() {
  if (native_ && native_->area) native_->area->Relayout();
}

void RichTextControl::OnSize(platform::Size size) {
  if (native_ && native_->area) native_->area->setGeometry(0, 0, size.cx, size.cy);
}

void RichTextControl::OnDestroy() { native_.reset(); }

void RichTextControl::Print(platform::DeviceContext& dc, int x, int y) {
  if (!native_ || !native_->area) return;
  DocumentArea* area = native_->area;
  // Renders the widget, frame and scroll bar included, into an off-screen image first, then draws
  // that image with the device context's painter.
  QImage image(area->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  area->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  if (QPainter* painter = PainterOf(dc)) painter->drawImage(QPoint(x, y), image);
}

}  // namespace platform::richtext
