#pragma once
// Sending the trace file and copies of the settings files (without their
// passwords) to the support contact through the user's mail program.
#include <string>

namespace terva {

class IForm;
class ITextControl;

// Asks first; closes the trace file before the mail program gets it. The
// owner's name and e-mail address must be in the owner details. The status
// label is not used.
void SendEmailToSupport(IForm* a_Window, ITextControl* a_Status = nullptr);

}  // namespace terva
