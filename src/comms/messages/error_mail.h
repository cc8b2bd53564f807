#pragma once
// The report writer's error e-mail over SMTP: the server, port and login of
// the mail settings; TLS as the settings demand it, else STARTTLS whenever
// the server offers it. No server or password of its own.
#include <string>

#include "reports/page_writer.h"

namespace terva {

bool SendErrorEmailBySmtp(const ErrorEmail& mail, std::string& reason);

}  // namespace terva
