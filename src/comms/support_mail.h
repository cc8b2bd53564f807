#pragma once
// Sending the trace file and the local settings file to the support contact
// through the user's mail program.
#include <string>

namespace terva {

class IForm;
class ITextControl;

// The files sent: the trace file and the local settings file, joined by ",".
std::string SupportAttachments();
// Asks first; closes the trace file before the mail program gets it. The
// owner's name and e-mail address must be in the owner details. The status
// label is not used.
void SendEmailToSupport(IForm* a_Window, ITextControl* a_Status = nullptr);

}  // namespace terva
