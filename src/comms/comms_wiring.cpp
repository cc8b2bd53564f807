// What the mail subsystem hands down at start-up: the e-mail and SMS
// senders of the sites' alerts to growers, the mail to support of the
// system settings window, the weather downloads of the scenario store, and
// the report designer's page writer and style-sheet classes.
#include <memory>
#include <string>

#include "comms/messages/error_mail.h"
#include "comms/messages/send_email.h"
#include "comms/messages/sms.h"
#include "comms/messages/support_mail.h"
#include "comms/outbox/chtml.h"
#include "comms/outbox/outbox_service.h"
#include "comms/transfer/cftp.h"
#include "comms/transfer/curl_carrier.h"
#include "comms/weather/weather_downloads.h"
#include "comms/weather/weather_window_link.h"
#include "forecast/forecast.h"
#include "forecast/window/forecast_window_downloads.h"
#include "options/system_options.h"
#include "reports/page_writer.h"
#include "schedule/outbox.h"
#include "seasons/sites/site_services.h"

namespace terva {

namespace {

class SiteEmail : public ISiteEmailSender {
public:
    bool Send(std::string_view to, std::string_view subject, std::string_view body) override {
        // The mail object is local to the call, so the recipient, subject and body of one message
        // cannot carry over into the next.
        CSendEmail mail;
        mail.EmailTo = std::string(to);
        mail.EmailSubject = std::string(subject);
        mail.EmailBody = std::string(body);
        return mail.Send();
    }
};

// A fresh sender per message, reading the stored settings.
class SiteSms : public ISiteSmsSender {
public:
    bool SendSMS(std::string_view number, std::string_view message) override { return sms_.SendSMS(number, message); }

private:
    // Lives as long as its SiteSms, so it is the hook in WireCommsLayer, making a new SiteSms at
    // each call, that gives a fresh CSMS.
    CSMS sms_;
};

// Reaches the transfer object at each call: it is made on first use.
class TransferServiceNames : public IFileTransferServices {
public:
    // Asks Ftp() anew instead of keeping a reference, so this object can exist before the transfer
    // object does.
    std::int16_t FTPServiceCount() const override { return Ftp().FTPServiceCount(); }
    std::string FTPServiceName(int ai_Service) const override { return Ftp().FTPServiceName(ai_Service); }
};

// A report run's page writer.
class ReportPageWriter : public IPageWriter {
public:
    // CHTML uses one name for both directions: a call with an argument sets the value, one without
    // reads it.
    void Configure(const PageWriterSettings& s) override {
        html.CanDoTables(s.canDoTables);
        html.HandHeld(s.handHeld);
        html.RequireLogin(s.requireLogin);
        html.CSSFile(s.cssFile);
        html.LocalWebDataRoot(s.localWebDataRoot);
        html.BaseName(s.baseName);
        // The mode is an int in the settings but 16 bits wide here, so it has to lie between
        // -32768 and 32767 to arrive unchanged.
        html.HTMLFileMode(static_cast<std::int16_t>(s.htmlFileMode));
        html.LinkFeed(s.linkFeed);
    }
    void SetHTMLFileMode(int mode) override { html.HTMLFileMode(static_cast<std::int16_t>(mode)); }
    void SetHTMLReportTitle(std::string_view title) override { html.HTMLReportTitle(title); }
    std::string Folder() const override { return html.Folder(); }
    void SetFolder(std::string_view folder) override { html.Folder(folder); }
    bool OpenHTMLFile() override { return html.OpenHTMLFile(); }
    bool HTMLFileOpen() const override { return html.HTMLFileOpen(); }
    bool CloseHTMLFile() override { return html.CloseHTMLFile(); }
    void DoPrint(std::string_view line) override { html.DoPrint(line); }
    void StartTable() override { html.StartTable(); }
    void EndTable() override { html.EndTable(); }
    int DoingTable() const override { return html.DoingTable(); }
    void SetDoingTable(int value) override { html.DoingTable(static_cast<std::int16_t>(value)); }
    std::string HTMExtension() const override { return html.HTMExtension(); }
    std::string RemoteRelativeFileName() const override { return html.RemoteRelativeFileName(); }

    // Held by value, so each writer has its own page state, and that state ends with the writer.
    CHTML html;
};

}  // namespace

// Fills the hooks through which the reports, sites, forecast, options and schedule code reach this
// layer, so that they need not include its headers. It has to run before they use those hooks for
// mail or transfers. Mostly functions are stored, so senders and page writers are made when a hook
// is called.
void WireCommsLayer() {
    // Each call makes a new writer, and the caller owns it.
    ReportsHooksOf().makePageWriter = [] { return std::make_unique<ReportPageWriter>(); };
    ReportsHooksOf().sendErrorEmail = SendErrorEmailBySmtp;
    ReportsHooksOf().loadControlWithClasses = [](IListControl& list, const std::string& styleSheet) {
        // A temporary CHTML does the work and is gone after the statement, so no report's page
        // writer is touched.
        CHTML().LoadControlWithClasses(list, styleSheet);
    };
    SiteHooks().makeEmailSender = [] { return std::make_unique<SiteEmail>(); };
    SiteHooks().makeSmsSender = [] { return std::make_unique<SiteSms>(); };
    CFtp::SetCarrierFactory(MakeCurlCarrier);
    ForecastTransferServices() = []() -> const IFileTransferServices* {
        // Made at the first call and kept until the program ends, so the pointer handed out stays
        // valid.
        static const TransferServiceNames names;
        return &names;
    };
    ForecastWeatherDownloads() = MakeWeatherDownloads;
    ForecastWindowDownloads() = ProgramWindowDownloads;
    SystemOptions().hooks.sendEmailToSupport = [] { SendEmailToSupport(nullptr); };
    // Only the address is stored, so the object behind OutboxInterface() has to outlive every use
    // of Outbox().
    Outbox() = &OutboxInterface();
}

}  // namespace terva
