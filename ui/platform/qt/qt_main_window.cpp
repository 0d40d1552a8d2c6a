#include "qt_main_window.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

#include "application.h"
#include "desktop.h"
#include "dispatch.h"
#include "launcher_progress.h"
#include "main_window.h"
#include "main_window_design.h"
#include "open_dialog.h"
#include "qt_text.h"

namespace {

// A push button that Return and Enter press when it has the focus, as well
// as Space: the window has no default button to take Return instead.
class FocusedButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The keypad's Enter comes with the keypad modifier, and is Enter all
    // the same.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
      click();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

// Rows of one fixed height, whatever the font asks for.
class FixedRowDelegate : public QStyledItemDelegate {
 public:
  FixedRowDelegate(int rowHeight, QObject* parent) : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight_};
  }

 private:
  int rowHeight_;
};

// The list has no border of its own: with the focus, it draws one in the
// theme's highlight colour, so that the keyboard's place shows even on an
// empty list.
class WaitingList : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QListWidget::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
  }
  void focusInEvent(QFocusEvent* event) override {
    QListWidget::focusInEvent(event);
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QListWidget::focusOutEvent(event);
    viewport()->update();
  }
};

QColor ColourOf(Colour colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

QFont FontOf(const FontDesign& design) {
  QFont font(Text(design.name));
  font.setPixelSize(design.height);
  return font;
}

// The design's colours are for the default light look: under a dark theme
// the theme's own colours stay, or dark text would meet a light ground.
bool LightTheme() {
  const QPalette palette = QApplication::palette();
  return palette.color(QPalette::Window).lightness() >= 160 && palette.color(QPalette::WindowText).lightness() < 100;
}

// Buttons and check boxes fill with the Window colour, a list with Base:
// give the colour to the role the widget paints with.
void SetBackground(QWidget* widget, QPalette::ColorRole role, Colour colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, ColourOf(colour));
  palette.setColor(widget->backgroundRole(), ColourOf(colour));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// A path of the list of dropped URLs, as the bytes of the local name: the
// URL carries them percent-encoded, whatever their encoding.
std::optional<std::string> LocalBytes(const QUrl& url) {
  if (!url.isLocalFile()) return std::nullopt;
  return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

std::optional<std::vector<std::string>> DroppedFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return std::nullopt;
  std::vector<std::string> files;
  for (const QUrl& url : data->urls()) {
    std::optional<std::string> path = LocalBytes(url);
    if (!path) return std::nullopt;
    files.push_back(std::move(*path));
  }
  if (files.empty()) return std::nullopt;
  return files;
}

QString Title(int percent) {
  const QString caption = Text(kMainWindowDesign.caption);
  return percent < 0 ? caption : QStringLiteral("%1% \u2013 %2").arg(percent).arg(caption);
}

// Screen readers are to meet the main window as a window, not as the
// "filler" a plain widget is to them. Qt's accessibility cache owns what a
// factory makes.
QAccessibleInterface* MainWindowAccessible(const QString&, QObject* object) {
  if (object == nullptr || !object->isWidgetType() || object->objectName() != QLatin1String("mainWindow")) {
    return nullptr;
  }
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

std::unique_ptr<MainWindowView> MakeMainWindowView(MainWindow& window) {
  return std::make_unique<QtMainWindowView>(window);
}

QtMainWindowView::QtMainWindowView(MainWindow& window) : window_(window) {
  const MainWindowDesign& design = kMainWindowDesign;
  const bool light = LightTheme();
  static const bool accessible = [] {
    QAccessible::installFactory(MainWindowAccessible);
    return true;
  }();
  (void)accessible;
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(Title(-1));
  setFont(FontOf(design.font));
  setAcceptDrops(true);
  scrollArea = new QScrollArea(this);
  scrollArea->setFrameShape(QFrame::NoFrame);
  scrollArea->setWidgetResizable(true);
  scrollArea->setFocusPolicy(Qt::NoFocus);  // only the controls are stops of the tab order
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scrollArea);
  client = new QWidget;
  client->setObjectName(QStringLiteral("client"));
  client->setAutoFillBackground(true);
  scrollArea->setWidget(client);  // the scroll area owns the client from here
  if (light) SetBackground(client, QPalette::Window, design.colour);

  QSize extent;
  std::vector<std::pair<int, QWidget*>> stops;
  // The control of a design row, its common settings made.
  const auto place = [&]<class W>(W* widget, const ControlDesign& row) {
    widget->setParent(client);
    widget->setObjectName(Text(row.name));
    widget->setGeometry(row.place.left, row.place.top, row.place.width, row.place.height);
    if (row.font) widget->setFont(FontOf(*row.font));
    if (row.colour && light) {
      SetBackground(widget, qobject_cast<QAbstractScrollArea*>(widget) ? QPalette::Base : QPalette::Window,
                    *row.colour);
    }
    widget->setToolTip(Text(row.hint));
    if (!row.accessibleName.empty()) widget->setAccessibleName(Text(row.accessibleName));
    widget->setFocusPolicy(row.tabOrder >= 0 ? Qt::StrongFocus : Qt::NoFocus);
    if (row.tabOrder >= 0) stops.emplace_back(row.tabOrder, widget);
    extent = extent.expandedTo(QSize(widget->geometry().right() + 1, widget->geometry().bottom() + 1));
    return widget;
  };
  const auto label = [&](const ControlDesign& row) {
    auto* made = place(new QLabel(Text(row.caption)), row);
    made->adjustSize();  // labels size themselves to their text
    return made;
  };

  picture = place(new QLabel, design.picture);
  const QPixmap bitmap(QStringLiteral(":/quarnel/") + Text(design.pictureResource));
  if (bitmap.isNull()) throw std::runtime_error("The window's picture cannot be loaded");
  picture->setPixmap(bitmap);
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  creditLine = label(design.creditLine);
  secondCreditLine = label(design.secondCreditLine);

  startButton = place(new FocusedButton(Text(design.startButton.caption)), design.startButton);
  startButton->setAutoDefault(false);
  connect(startButton, &QPushButton::clicked, this, [this] { DispatchEvent([this] { window_.Start(); }); });

  normaliseBox = place(new QCheckBox(Text(design.normaliseBox.caption)), design.normaliseBox);

  waitingList = place(new WaitingList, design.waitingList);
  waitingList->setFrameShape(QFrame::NoFrame);
  waitingList->setItemDelegate(new FixedRowDelegate(design.waitingRowHeight, waitingList));
  waitingList->setUniformItemSizes(true);
  waitingList->setSelectionMode(QAbstractItemView::SingleSelection);
  waitingList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A long path loses its middle, so that the file's name stays in view;
  // the whole path is the entry's tooltip.
  waitingList->setTextElideMode(Qt::ElideMiddle);

  cancelButton = place(new FocusedButton(Text(design.cancelButton.caption)), design.cancelButton);
  cancelButton->setAutoDefault(false);
  cancelButton->setEnabled(false);
  connect(cancelButton, &QPushButton::clicked, this, [this] { window_.Cancel(); });

  progressBar = place(new QProgressBar, design.progressBar);
  progressBar->setRange(0, 100);
  progressBar->setValue(0);
  progressBar->setFormat(QString());
  progressText = place(new QLabel, design.progressText);

  summary = place(new QPlainTextEdit, design.summary);
  summary->setReadOnly(true);
  summary->setFrameShape(QFrame::NoFrame);
  summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  summary->viewport()->setAutoFillBackground(false);
  summary->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
  summary->document()->setDocumentMargin(0);
  summaryLinks = place(new QLabel, design.summaryLinks);
  summaryLinks->setTextFormat(Qt::RichText);
  summaryLinks->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // Stops of the tab order once they have something to show.
  summary->setFocusPolicy(Qt::NoFocus);
  summaryLinks->setFocusPolicy(Qt::NoFocus);
  connect(summaryLinks, &QLabel::linkActivated, this,
          [this](const QString& link) { DispatchEvent([this, link] { FollowLink(link); }); });

  std::ranges::stable_sort(stops, {}, &std::pair<int, QWidget*>::first);
  for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1].second, stops[i].second);
  // The control first in the tab order has the focus when the window opens.
  if (!stops.empty()) stops.front().second->setFocus();
  client->setMinimumSize(extent);
  PlaceOnScreen();
}

// The design's outer rectangle, made to fit the screen's free area: smaller
// where the screen is, and moved inside it. Until the window manager has
// told the frame, the outer size is taken for the client's.
void QtMainWindowView::PlaceOnScreen() {
  const DesignRect& outer = kMainWindowDesign.outer;
  QRect wanted(outer.left, outer.top, outer.width, outer.height);
  const QSize frame = placed_ ? frameGeometry().size() - geometry().size() : QSize();
  if (const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen()) {
    // A pixel to spare: at a fractional scale the frame's device pixels
    // round to the window's pixels either way.
    const QRect free = shown->availableGeometry().adjusted(0, 0, -1, -1);
    wanted.setSize(wanted.size().boundedTo(free.size()));
    wanted.moveLeft(std::clamp(wanted.left(), free.left(), free.right() + 1 - wanted.width()));
    wanted.moveTop(std::clamp(wanted.top(), free.top(), free.bottom() + 1 - wanted.height()));
  }
  move(wanted.topLeft());  // for a window, pos() is the frame's corner
  resize(wanted.size() - frame);
}

bool QtMainWindowView::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ActivationChange:
      if (!placed_ && isVisible() && frameGeometry() != geometry()) {
        placed_ = true;
        PlaceOnScreen();
      }
      break;
    default:
      break;
  }
  return handled;
}

void QtMainWindowView::closeEvent(QCloseEvent* event) {
  bool mayClose = false;
  DispatchEvent([&] { mayClose = window_.MayClose(); });
  if (!mayClose) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

// Escape stops a run wherever the focus is in the window: no control of
// it takes the key for itself.
void QtMainWindowView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    window_.Cancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void QtMainWindowView::dragEnterEvent(QDragEnterEvent* event) {
  if (!window_.Running() && DroppedFiles(event->mimeData())) event->acceptProposedAction();
}

void QtMainWindowView::dropEvent(QDropEvent* event) {
  std::optional<std::vector<std::string>> files = DroppedFiles(event->mimeData());
  if (window_.Running() || !files) return;
  event->acceptProposedAction();
  // Converted once the drop is over: the source waits for its answer.
  QMetaObject::invokeMethod(
      this, [this, files = std::move(*files)] { DispatchEvent([&] { window_.ConvertGiven(files); }); },
      Qt::QueuedConnection);
}

void QtMainWindowView::Show() { show(); }

void QtMainWindowView::Close() { close(); }

std::optional<std::vector<std::string>> QtMainWindowView::ChooseFiles() {
  std::optional<std::vector<std::string>> files =
      RunOpenDialog(this, Text(kMainWindowDesign.dialogFileName), Text(kMainWindowDesign.dialogFilter));
  // The run that follows may be short: redraw what the dialog covered now.
  if (files) Repaint();
  return files;
}

bool QtMainWindowView::Normalise() const { return normaliseBox->isChecked(); }

void QtMainWindowView::SetWaiting(const std::vector<std::string>& paths) {
  waitingList->clear();
  for (const std::string& path : paths) {
    auto* item = new QListWidgetItem(PathText(path), waitingList);  // the list owns it
    item->setToolTip(item->text());
  }
  // The view lays its items out on a timer; paint now, with the new items.
  waitingList->doItemsLayout();
  waitingList->repaint();
}

void QtMainWindowView::RemoveLastWaiting() {
  delete waitingList->takeItem(waitingList->count() - 1);
  Repaint();
}

// The whole window painted now: a plain repaint() of the top level skips
// its opaque children.
void QtMainWindowView::Repaint() {
  waitingList->doItemsLayout();
  for (auto* child : findChildren<QWidget*>()) {
    if (child->isVisible()) child->update();
  }
  repaint();
}

void QtMainWindowView::SetRunning(bool running) {
  if (running) {
    startHadFocus_ = startButton->hasFocus() || focusWidget() == startButton;
    cancelButton->setEnabled(true);
    if (startHadFocus_) cancelButton->setFocus();
  }
  startButton->setEnabled(!running);
  normaliseBox->setEnabled(!running);
  if (!running) {
    if (startHadFocus_ || focusWidget() == cancelButton) startButton->setFocus();
    cancelButton->setEnabled(false);
  }
}

void QtMainWindowView::ShowProgress(int percent, const std::string& text) {
  if (percent != shownPercent_) {
    shownPercent_ = percent;
    setWindowTitle(Title(percent));
    ShowLauncherProgress(percent);
  }
  progressBar->setValue(std::max(percent, 0));
  progressBar->setFormat(percent < 0 ? QString() : QStringLiteral("%p%"));
  progressBar->setAccessibleDescription(QString::fromStdString(text));
  progressText->setText(progressText->fontMetrics().elidedText(PathText(text), Qt::ElideMiddle, progressText->width()));
  progressText->setToolTip(PathText(text));
}

void QtMainWindowView::ShowSummary(const RunSummary& shown, bool paraViewFound) {
  shown_ = shown;
  summary->setPlainText(MessageText(shown.text));
  QStringList links;
  if (!shown.folders.empty()) {
    QString folders = QStringLiteral("Outputs in <a href=\"folder:0\">%1</a>")
                          .arg(PathText(shown.folders.front()).toHtmlEscaped());
    if (shown.folders.size() > 1) folders += QStringLiteral(" and %1 more folders").arg(shown.folders.size() - 1);
    links << folders;
  }
  if (paraViewFound && !shown.outputs.empty()) links << QStringLiteral("<a href=\"paraview\">Open in ParaView</a>");
  summaryLinks->setText(links.join(QStringLiteral(" &nbsp; ")));
  summary->setFocusPolicy(Qt::StrongFocus);
  summaryLinks->setFocusPolicy(links.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
}

void QtMainWindowView::FollowLink(const QString& link) {
  if (link == QLatin1String("paraview")) {
    OpenInParaView(shown_.outputs);
  } else if (link.startsWith(QLatin1String("folder:"))) {
    const auto index = static_cast<std::size_t>(link.mid(7).toInt());
    if (index < shown_.folders.size()) OpenFolder(shown_.folders[index]);
  }
}

void QtMainWindowView::ShowBox(const std::string& message, BoxKind kind) { ShowMessageBox(message, kind); }

bool QtMainWindowView::AskToStopRun() {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kApplicationTitle),
                  QStringLiteral("A conversion is running. Stop it and close the window?\n"
                                 "The files converted so far keep their outputs; the file being read keeps "
                                 "its earlier output."),
                  QMessageBox::NoButton, this);
  QPushButton* stop = box.addButton(QStringLiteral("Stop and close"), QMessageBox::AcceptRole);
  QPushButton* goOn = box.addButton(QStringLiteral("Go on converting"), QMessageBox::RejectRole);
  box.setDefaultButton(stop);
  box.setEscapeButton(goOn);
  box.exec();
  return box.clickedButton() == stop;
}
