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

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TButton : public TComponent {
 public:
  TButton(TComponent* Owner, QAbstractButton* button);

  TNotifyEvent OnClick;
};

class TCheckBox : public TComponent {
 public:
  TCheckBox(TComponent* Owner, QCheckBox* box) : TComponent(Owner), box_(box) {}

  bool Checked() const;

 private:
  QCheckBox* box_;
};

class TListBox : public TComponent {
 public:
  // The entries of the list. Assigning a whole list and deleting one entry
  // both redraw the list at once.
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
