/*
 * Sets the name property of a control's client object through the accessibility property service,
 * which needs COM initialised on the calling thread.
 */
#include "accessible_name.h"

#include <initguid.h>
#include <oleacc.h>

#include <string>

#include "handles.h"

void SetAccessibleName(HWND control, std::wstring_view name) {
  ComPtr<IAccPropServices> services;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                              reinterpret_cast<void**>(services.Out())))) {
    return;  // no accessibility services: nobody to tell
  }
  // A view need not end in a null, which the call relies on.
  const std::wstring text(name);
  services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, text.c_str());
}
