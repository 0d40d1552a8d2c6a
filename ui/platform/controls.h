// Handles on the window's controls. The Qt widgets themselves are made by
// the design loader and owned by the form's window; a handle only offers
// what the window's code uses of its control.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "component.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QListWidget;
class QWidget;

using TNotifyEvent = std::function<void(TObject* Sender)>;

// What buttons and check boxes share: whether they take input (a disabled
// control looks so and drops what reaches it) and the keyboard focus.
class TWinControl : public TComponent {
 public:
  TWinControl(TComponent* Owner, QWidget* widget) : TComponent(Owner), widget_(widget) {}

  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Focused() const;
  void SetFocus();

 private:
  QWidget* widget_;
};

class TButton : public TWinControl {
 public:
  TButton(TComponent* Owner, QAbstractButton* button);

  TNotifyEvent OnClick;
};

class TCheckBox : public TWinControl {
 public:
  TCheckBox(TComponent* Owner, QCheckBox* box);

  bool Checked() const;

 private:
  QCheckBox* box_;
};

class TListBox : public TComponent {
 public:
  // The entries of the list. Assigning a whole list and deleting one entry
  // both redraw the list at once. A long entry loses its middle on screen;
  // its tooltip holds all of it.
  class TItems {
   public:
    explicit TItems(QListWidget* list) : list_(list) {}
    TItems& operator=(const std::vector<std::string>& lines);
    int Count() const;
    void Delete(int index);

   private:
    QListWidget* list_;
  };

  TListBox(TComponent* Owner, QListWidget* list) : TComponent(Owner), Items(list) {}

  TItems Items;
};

class TImage : public TComponent {
 public:
  TImage(TComponent* Owner, QLabel*) : TComponent(Owner) {}
};

class TLabel : public TComponent {
 public:
  TLabel(TComponent* Owner, QLabel*) : TComponent(Owner) {}
};
