#include "ui/wx_presenters.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "ui/dialog_fit.h"
#include "ui/modal_focus.h"
#include "ui_logic/window_text.h"

long MessageBoxStyle(unsigned type) {
  long style = 0;
  switch (type & 0xF) {
    case platform::MB_OKCANCEL: style = wxOK | wxCANCEL; break;
    case platform::MB_YESNOCANCEL: style = wxYES_NO | wxCANCEL; break;
    case platform::MB_YESNO: style = wxYES_NO; break;
    default: style = wxOK; break;
  }
  switch (type & 0xF0) {
    case platform::MB_ICONERROR: style |= wxICON_ERROR; break;
    case platform::MB_ICONQUESTION: style |= wxICON_QUESTION; break;
    case platform::MB_ICONEXCLAMATION: style |= wxICON_EXCLAMATION; break;
    case platform::MB_ICONINFORMATION: style |= wxICON_INFORMATION; break;
    default: style |= wxICON_NONE; break;
  }
  return style;
}

int WxMessagePresenter::Show(const std::string& text, unsigned type, unsigned) {
  // Owned by the window that asked, as the platform's box is: it stands over
  // that window, and that window comes back on top when it ends.
  wxWindow* parent = ActiveOwner();
  wxMessageDialog dialog(parent, ToWx(text), platform::kAppCaption, MessageBoxStyle(type));
  switch (dialog.ShowModal()) {
    case wxID_YES: return platform::IDYES;
    case wxID_NO: return platform::IDNO;
    case wxID_CANCEL: return platform::IDCANCEL;
    default: return platform::IDOK;
  }
}

std::optional<std::string> WxFileDialogPresenter::Show(const platform::FileDialogRequest& request) {
  wxWindow* parent = ActiveOwner();
  long style = request.save ? wxFD_SAVE : wxFD_OPEN;
  if (!request.save && request.must_exist) style |= wxFD_FILE_MUST_EXIST;
  const wxString title = request.title.empty()
                             ? wxString(request.save ? "Save As" : "Open")
                             : wxString::FromUTF8(request.title);
  // A "*.qcf" initial name is a filter hint, not a name to offer.
  const wxString initial = request.initial_name.find('*') != std::string::npos
                               ? wxString()
                               : PathToWxFileName(request.initial_name);
  wxFileDialog dialog(parent, title, PathToWxFileName(request.initial_dir), initial, wxString::FromUTF8(request.filter), style);
  FitDialogToScreen(&dialog, parent);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  const std::string path = PathFromWxFileName(dialog.GetPath());
  return request.save ? WithDefaultExtension(path, request.default_ext) : path;
}

std::string WithDefaultExtension(const std::string& path, const std::string& default_ext) {
  std::string ext = default_ext.rfind("*.", 0) == 0 ? default_ext.substr(2) : default_ext;
  if (ext.empty()) return path;
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.find('.') == std::string::npos ? path + "." + ext : path;
}

wxString ToWx(const std::string& text) { return wxString::FromUTF8(ValidWindowText(text)); }

std::string FromWx(const wxString& text) { return text.utf8_string(); }

wxString NameToWx(const std::string& name) { return ToWx(NameToWindow(name)); }

std::string NameFromWx(const wxString& text) { return NameFromWindow(FromWx(text)).bytes; }

namespace {

// UTF-8 with every stray byte kept as the private-use character U+100000
// plus the byte, which the same conversion writes back as that byte.
const wxMBConvUTF8& PathCarrier() {
  static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
  return conv;
}

}  // namespace

wxString PathToWx(const std::string& path) { return wxString(path.data(), PathCarrier(), path.size()); }

std::string PathFromWx(const wxString& path) {
  const wxCharBuffer buf = path.mb_str(PathCarrier());
  return buf.data() != nullptr ? std::string(buf.data(), buf.length()) : std::string();
}

wxString PathToWxFileName(const std::string& path) {
  wxString s(path.data(), *wxConvFileName, path.size());
  // A name that is not valid in the file-name encoding still round-trips:
  // byte for character, as PathFromWxFileName takes it back.
  if (s.empty() && !path.empty()) s = wxString(path.data(), wxConvISO8859_1, path.size());
  return s;
}

std::string PathFromWxFileName(const wxString& path) {
  const wxCharBuffer buf = path.mb_str(*wxConvFileName);
  if (buf.data() == nullptr || (buf.length() == 0 && !path.empty())) {
    const wxCharBuffer bytes = path.mb_str(wxConvISO8859_1);
    return std::string(bytes.data(), bytes.length());
  }
  return std::string(buf.data(), buf.length());
}
