#include "design_loader.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

#include "controls.h"
#include "design.h"
#include "design_components.h"
#include "open_dialog.h"
#include "qt_text.h"

namespace {

// A push button that Return and Enter press when it has the focus, as well
// as Space: the window has no default button to take Return instead.
class FormButton : public QPushButton {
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

QColor ColorOf(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

QFont FontOf(const FontDesign& design) {
  QFont font(Text(design.name));
  font.setPixelSize(design.height);
  return font;
}

// Buttons and check boxes fill with the Button colour, a list with Base:
// give the colour to the role the widget actually paints with.
void SetBackground(QWidget* widget, QPalette::ColorRole role, TColor color) {
  QPalette palette = widget->palette();
  palette.setColor(role, ColorOf(color));
  palette.setColor(widget->backgroundRole(), ColorOf(color));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

class Loader : public ControlMaker {
 public:
  Loader(TForm& form, const FormDesign& design, std::span<const PublishedMethod> methods)
      : form_(form), design_(design), methods_(methods) {}

  LoadedDesign Load() {
    auto window = std::make_unique<FormWindow>(QRect(design_.left, design_.top, design_.width, design_.height));
    window->setObjectName(Text(design_.name));
    window->setWindowTitle(Text(design_.caption));
    SetBackground(window.get(), QPalette::Window, design_.color);
    window->setFont(FontOf(design_.font));
    window_ = window.get();

    auto components = MakeComponents(design_.controls, *this);
    ChainTabOrder();
    window_->Client()->setMinimumSize(extent_);
    return {std::move(window), std::move(components)};
  }

 private:
  std::unique_ptr<TComponent> Image(const ControlDesign& row) override {
    auto* image = Place<QLabel>(row);
    QPixmap picture(QStringLiteral(":/quarnel/") + Text(row.picture));
    if (picture.isNull()) throw PictureMissing(row);
    image->setPixmap(picture);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return std::make_unique<TImage>(&form_, image);
  }

  std::unique_ptr<TComponent> Label(const ControlDesign& row) override {
    auto* label = Place<QLabel>(row);
    label->setText(Text(row.caption));
    if (row.autoSize) label->adjustSize();
    Extend(label->geometry());
    return std::make_unique<TLabel>(&form_, label);
  }

  std::unique_ptr<TComponent> Button(const ControlDesign& row) override {
    auto* button = Place<FormButton>(row);
    button->setText(Text(row.caption));
    button->setAutoDefault(false);
    button->setDefault(false);
    auto handle = std::make_unique<TButton>(&form_, button);
    handle->OnClick = PublishedHandler(form_, methods_, row.onClick);
    return handle;
  }

  std::unique_ptr<TComponent> CheckBox(const ControlDesign& row) override {
    auto* box = Place<QCheckBox>(row);
    box->setText(Text(row.caption));
    box->setChecked(false);
    return std::make_unique<TCheckBox>(&form_, box);
  }

  std::unique_ptr<TComponent> ListBox(const ControlDesign& row) override {
    auto* list = Place<QListWidget>(row);
    if (!row.border) list->setFrameShape(QFrame::NoFrame);
    list->setItemDelegate(new FixedRowDelegate(row.itemHeight, list));
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A long path loses its middle, so that the file's name stays in
    // view; the whole path is the entry's tooltip.
    list->setTextElideMode(Qt::ElideMiddle);
    return std::make_unique<TListBox>(&form_, list);
  }

  std::unique_ptr<TComponent> OpenDialog(const ControlDesign& row) override {
    auto dialog = std::make_unique<TOpenDialog>(&form_, window_);
    dialog->FileName = std::string(row.caption);
    dialog->Filter = std::string(row.filter);
    dialog->Options = row.options;
    return dialog;
  }

  // Makes the widget of a visible control with the row's common settings.
  template <class W>
  W* Place(const ControlDesign& row) {
    auto* widget = new W(window_->Client());  // the client owns it
    widget->setObjectName(Text(row.name));
    widget->setGeometry(row.left, row.top, row.width, row.height);
    if (row.font) widget->setFont(FontOf(*row.font));
    if (row.color) SetBackground(widget, row.kind == ControlKind::ListBox ? QPalette::Base : QPalette::Window, *row.color);
    widget->setToolTip(Text(row.hint));
    widget->setFocusPolicy(row.tabOrder >= 0 ? Qt::StrongFocus : Qt::NoFocus);
    if (row.tabOrder >= 0) tabOrder_.emplace_back(row.tabOrder, widget);
    Extend(widget->geometry());
    return widget;
  }

  void Extend(const QRect& r) { extent_ = extent_.expandedTo(QSize(r.right() + 1, r.bottom() + 1)); }

  void ChainTabOrder() {
    const std::vector<QWidget*> stops = InTabOrder(std::move(tabOrder_));
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
    // The control first in the tab order has the focus when the window opens.
    if (!stops.empty()) stops.front()->setFocus();
  }

  TForm& form_;
  const FormDesign& design_;
  std::span<const PublishedMethod> methods_;
  FormWindow* window_ = nullptr;
  std::vector<std::pair<int, QWidget*>> tabOrder_;
  QSize extent_;
};

}  // namespace

LoadedDesign LoadDesign(TForm& form, const FormDesign& design, std::span<const PublishedMethod> methods) {
  return Loader(form, design, methods).Load();
}
