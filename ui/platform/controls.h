// Handles on the window's controls. The toolkit's controls themselves are
// made by the design loader and owned by the form's window; a handle only
// offers what the window's code uses of its control.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "component.h"
#include "native_handles.h"

using TNotifyEvent = std::function<void(TObject* Sender)>;

// What buttons and check boxes share: whether they take input (a disabled
// control looks so and drops what reaches it) and the keyboard focus.
class TWinControl : public TComponent {
 public:
  TWinControl(TComponent* Owner, NativeWindow* widget) : TComponent(Owner), widget_(widget) {}

  void SetEnabled(bool enabled);
  bool Focused() const;
  void SetFocus();

 private:
  NativeWindow* widget_;
};

class TButton : public TWinControl {
 public:
  TButton(TComponent* Owner, NativeButton* button);

  TNotifyEvent OnClick;
};

class TCheckBox : public TWinControl {
 public:
  TCheckBox(TComponent* Owner, NativeCheckBox* box);

  bool Checked() const;

 private:
  NativeCheckBox* box_;
};

class TListBox : public TComponent {
 public:
  // The entries of the list. Assigning a whole list redraws the list at
  // once; deleting one entry shows at the next paint (the form's Refresh
  // paints at once). A long entry loses its middle on screen;
  // its tooltip holds all of it.
  class TItems {
   public:
    explicit TItems(NativeList* list) : list_(list) {}
    TItems& operator=(const std::vector<std::string>& lines);
    int Count() const;
    void Delete(int index);

   private:
    NativeList* list_;
  };

  TListBox(TComponent* Owner, NativeList* list) : TComponent(Owner), Items(list) {}

  TItems Items;
};

class TImage : public TComponent {
 public:
  TImage(TComponent* Owner, NativeLabel*) : TComponent(Owner) {}
};

class TLabel : public TComponent {
 public:
  TLabel(TComponent* Owner, NativeLabel*) : TComponent(Owner) {}
};
