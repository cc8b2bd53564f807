/*
 * Builds a mail as MIME text and hands it to an SMTP server through libcurl. SmtpSend runs the
 * steps in order: SmtpHeaderFault rejects bad header values, SmtpMimeText puts the whole mail
 * together in memory, and libcurl then draws it through ReadUpload. The check has to come first,
 * because the MIME builder puts subject and addresses into headers without testing them for line
 * breaks. An HTML body also gets a plain twin from PlainTextOfHtml. Failures come back as text in
 * the result's reason, and sent is set only after libcurl reports success.
 */
#include "comms/messages/smtp_client.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "base/paths/path_resolver.h"
#include "base/text/trim_text.h"
#include "base/vb/vb_date.h"
#include "comms/transfer/curl_session.h"

namespace terva {

namespace {

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// An RFC 2047 word for a text that is not plain ASCII.
std::string HeaderText(std::string_view text) {
    // Bytes of 0x80 and above do not belong in a plain header, so such a text travels as Base64
    // marked UTF-8. The caller's text must therefore be UTF-8 already.
    if (IsAscii(text)) return std::string(text);
    return "=?UTF-8?B?" + Base64(text) + "?=";
}

// A display name: an encoded word, or quoted when it holds specials.
std::string DisplayName(std::string_view name) {
    std::string trimmed(name);
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(0, 1);
    // Surrounding quotes come off first, so that they are not escaped as content. "Sales, North"
    // loses them here and, for its comma, gets them back below.
    if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"')
        trimmed = trimmed.substr(1, trimmed.size() - 2);
    if (trimmed.empty()) return {};
    if (!IsAscii(trimmed)) return HeaderText(trimmed);
    // These characters have a meaning of their own in an address header: an unquoted comma would
    // end the mailbox and start another.
    if (trimmed.find_first_of("()<>[]:;@\\,.\"") == std::string::npos) return trimmed;
    std::string quoted = "\"";
    for (char c : trimmed) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string Mailbox(const std::string& name, const std::string& address) {
    const std::string shown = DisplayName(name);
    return shown.empty() ? "<" + address + ">" : shown + " <" + address + ">";
}

std::string MailboxOf(const std::string& text) {
    const auto open = text.find('<');
    if (open == std::string::npos) return BareAddress(text);
    return Mailbox(text.substr(0, open), BareAddress(text));
}

std::string QuotedPrintable(std::string_view text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    std::size_t lineLength = 0;
    auto put = [&](std::string_view piece) {
        // 75 leaves room for the '=' of a soft break, which makes 76, the longest line
        // quoted-printable allows. Pieces are placed whole, so an escape such as =3D is never torn
        // apart.
        if (lineLength + piece.size() > 75) {
            out += "=\r\n";
            lineLength = 0;
        }
        out += piece;
        lineLength += piece.size();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A CR LF pair and a lone LF both go out as CR LF. A lone CR falls through to the escape
        // and becomes =0D.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\r\n";
            lineLength = 0;
            ++i;
        } else if (c == '\n') {
            out += "\r\n";
            lineLength = 0;
        } else if ((c >= 33 && c <= 126 && c != '=') ||
                   (c == ' ' && i + 1 < text.size() && text[i + 1] != '\r' && text[i + 1] != '\n')) {
            put(std::string_view(text.data() + i, 1));
        } else {
            // A blank at the end of a line or of the text also lands here and becomes =20, since
            // trailing blanks can get lost on the way.
            const char escaped[3] = {'=', hex[c >> 4], hex[c & 0x0F]};
            put(std::string_view(escaped, 3));
        }
    }
    return out;
}

// SmtpSend catches the exception and makes it the reason, so an unreadable attachment stops the
// mail before a connection is opened.
std::string FileBytes(const std::string& path) {
    std::ifstream file(NativePath(path), std::ios::binary);
    if (!file) throw std::runtime_error("cannot read the attachment " + path);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The last, shorter line ends in CR LF too, so the boundary after an attachment starts on a line
// of its own.
std::string Wrapped(const std::string& text, std::size_t width) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += width) out += text.substr(i, width) + "\r\n";
    return out;
}

std::string RandomToken() {
    std::random_device device;
    std::mt19937_64 random(device());
    char text[40];
    // 16 and 8 hex digits make 24 characters, which fit the buffer; the mask keeps the second
    // number to its 8.
    std::snprintf(text, sizeof text, "%016llx%08llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFULL));
    return text;
}

struct Upload {
    std::string data;
    std::size_t offset = 0;
};

// libcurl calls this until it returns 0, which happens once offset has reached the end of data.
// The minimum keeps the last piece from reading past it.
std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const std::size_t n = std::min(size * count, upload->data.size() - upload->offset);
    upload->data.copy(buffer, n, upload->offset);
    upload->offset += n;
    return n;
}

}  // namespace

std::string Base64(std::string_view bytes) {
    static const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for every group of three bytes begun: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast keeps a byte of 0x80 or more from being sign-extended over the other bits. A
        // single byte "M" (0x4D) gives the indexes 19 and 16, so "TQ", and two '=' fill the group.
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

std::string BareAddress(const std::string& text) {
    std::string address = text;
    const auto open = address.find('<');
    if (open != std::string::npos) {
        const auto close = address.find('>', open);
        // An unclosed '<' takes everything after it as the address.
        address = address.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    }
    while (!address.empty() && address.back() == ' ') address.pop_back();
    while (!address.empty() && address.front() == ' ') address.erase(0, 1);
    return address;
}

std::string SmtpDate(std::time_t when) {
    // English names, not strftime's %a and %b: those follow the user's
    // language, and a server or reader takes a French "janv." for no date.
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[64];
    // tm counts weekdays from 0 for Sunday and months from 0 for January, so both get 1 added; its
    // years count from 1900.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", WeekdayName(utc.tm_wday + 1, true),
                  utc.tm_mday, MonthName(utc.tm_mon + 1, true), utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    return text;
}

// Returns the first fault found, or an empty text for none. A line break inside a value would end
// its header and let the rest be read as a new one, so such values are refused, not repaired.
std::string SmtpHeaderFault(const SmtpMessage& m) {
    if (HasLineBreak(m.subject)) return "the subject holds a line break";
    if (HasLineBreak(m.from) || HasLineBreak(m.replyTo)) return "the sender or reply address holds a line break";
    if (BareAddress(m.from).empty()) return "no sender address";
    if (m.to.empty()) return "no recipient";
    for (const auto& r : m.to) {
        if (HasLineBreak(r.name) || HasLineBreak(r.address)) return "a recipient holds a line break";
        const std::string address = BareAddress(r.address);
        // The address is later set between '<' and '>' in the To header and the envelope, where
        // these characters would break it up.
        if (address.empty() || address.find_first_of(" <>,;\"") != std::string::npos)
            return "the recipient address '" + r.address + "' is not valid";
    }
    for (const auto& file : m.attachments) {
        if (HasLineBreak(file)) return "an attachment name holds a line break";
    }
    return {};
}

namespace {

// The href of an anchor tag's text, its entities undone; "" for none.
std::string LinkAddress(std::string_view tag) {
    std::size_t at = 0;
    while ((at = tag.find_first_of("hH", at)) != std::string_view::npos) {
        // The word must stand at the start or after white space, so "data-href" is passed over.
        const bool word = (at == 0 || std::isspace(static_cast<unsigned char>(tag[at - 1]))) && at + 4 <= tag.size();
        std::string name(tag.substr(at, 4));
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        at += 4;
        if (!word || name != "href") continue;
        std::size_t p = tag.find_first_not_of(" \t\r\n", at);
        if (p == std::string_view::npos || tag[p] != '=') continue;
        p = tag.find_first_not_of(" \t\r\n", p + 1);
        if (p == std::string_view::npos) return "";
        std::string_view value;
        if (tag[p] == '"' || tag[p] == '\'') {
            const std::size_t stop = tag.find(tag[p], p + 1);
            value = tag.substr(p + 1, stop == std::string_view::npos ? std::string_view::npos : stop - p - 1);
        } else {
            // With no white space after the value, find_first_of gives npos. The count npos - p is
            // then still huge, and substr cuts it to what is there.
            value = tag.substr(p, tag.find_first_of(" \t\r\n", p) - p);
        }
        std::string text(value);
        // Stepping past the restored '&' undoes one level of encoding: "&amp;amp;" becomes
        // "&amp;", not "&".
        for (std::size_t amp = 0; (amp = text.find("&amp;", amp)) != std::string::npos; ++amp) text.erase(amp + 1, 4);
        if (text.starts_with("mailto:")) text.erase(0, 7);
        return text;
    }
    return "";
}

}  // namespace

// Works in two passes: the first drops tags, decodes entities and puts line breaks where blocks
// end, the second trims the lines and thins out the blank ones.
std::string PlainTextOfHtml(std::string_view html) {
    std::string out;
    std::size_t i = 0;
    auto lower = [](std::string_view t) {
        std::string l(t);
        for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return l;
    };
    // A link's address follows its words: a text reader has nothing else to follow.
    std::string address;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            const std::size_t close = html.find('>', i);
            if (close == std::string_view::npos) break;
            std::string tag = lower(html.substr(i + 1, close - i - 1));
            // For a closing tag the search starts at 1 to keep its own slash: "</p>" gives "/p",
            // while "<br/>" gives "br".
            const std::size_t end = tag.find_first_of(" \t\r\n/", tag[0] == '/' ? 1 : 0);
            const std::string name = tag.substr(0, end);
            // Taken from html and not from the lower-cased tag, because the path of a link can be
            // case-sensitive.
            if (name == "a") address = LinkAddress(html.substr(i + 1, close - i - 1));
            if (name == "/a" && !address.empty()) {
                // The search starts one address length before the end, so it matches just when the
                // text already ends with the address. A link whose words are its own address is
                // then not shown twice.
                if (out.find(address, out.size() > address.size() ? out.size() - address.size() : 0) ==
                    std::string::npos)
                    out += " <" + address + ">";
                address.clear();
            }
            i = close + 1;
            // What a reader never sees in the page is no text of the mail.
            for (const char* hidden : {"style", "script", "head", "title"}) {
                if (name == hidden) {
                    // Stops in front of the closing tag, which the loop then reads like any other.
                    // Without one, the rest of the page counts as hidden.
                    const std::size_t stop = lower(html.substr(i)).find(std::string("</") + hidden);
                    i = stop == std::string::npos ? html.size() : i + stop;
                }
            }
            if (name == "br" || name == "/p" || name == "/div" || name == "/tr" || name == "/li" || name == "/table" ||
                (name.size() == 3 && name[0] == '/' && name[1] == 'h' &&
                 std::isdigit(static_cast<unsigned char>(name[2])))) {
                out += "\r\n";
            } else if (name == "/td" || name == "/th") {
                out += "  ";
            }
            continue;
        }
        if (c == '&') {
            static const std::pair<const char*, const char*> entities[] = {
                {"&amp;", "&"}, {"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
                {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "}};
            bool matched = false;
            // i moves past the whole entity, so a decoded '&' is not read again: "&amp;lt;" gives
            // "&lt;". An entity that is not in the table goes out as written.
            for (const auto& [entity, text] : entities) {
                if (html.substr(i, std::strlen(entity)) == entity) {
                    out += text;
                    i += std::strlen(entity);
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
        }
        // The page's own line breaks are layout, not text.
        if (c == '\r' || c == '\n') {
            // A break becomes one blank, and none at the start of the text or after a blank or
            // line end.
            if (!out.empty() && out.back() != ' ' && out.back() != '\n') out += ' ';
        } else {
            out += c;
        }
        ++i;
    }
    // No run of blank lines, no blanks at a line's ends.
    std::string text;
    // Counts the blank lines since the last line with text. The first is kept, further ones and
    // those at the top are dropped: "a", "", "", "b" become "a", "", "b".
    std::size_t blank = 0;
    std::size_t start = 0;
    while (start <= out.size()) {
        std::size_t stop = out.find("\r\n", start);
        if (stop == std::string::npos) stop = out.size();
        const std::string line = Trim(std::string_view(out).substr(start, stop - start));
        if (line.empty()) {
            if (!text.empty() && ++blank == 1) text += "\r\n";
        } else {
            blank = 0;
            text += line + "\r\n";
        }
        start = stop + 2;
    }
    while (text.size() >= 4 && text.compare(text.size() - 4, 4, "\r\n\r\n") == 0) text.erase(text.size() - 2);
    return text;
}

std::string SmtpMimeText(const SmtpMessage& m, const std::string& date, const std::string& boundary) {
    std::string text;
    text += "Date: " + date + "\r\n";
    text += "From: " + MailboxOf(m.from) + "\r\n";
    if (!m.replyTo.empty()) text += "Reply-To: " + MailboxOf(m.replyTo) + "\r\n";
    text += "To: ";
    for (std::size_t i = 0; i < m.to.size(); ++i) {
        // The blank after the line break folds the header; without it the next recipient would be
        // read as a header of its own.
        if (i > 0) text += ",\r\n ";
        text += Mailbox(m.to[i].name, BareAddress(m.to[i].address));
    }
    text += "\r\n";
    text += "Subject: " + HeaderText(m.subject) + "\r\n";
    // The boundary doubles as the message id, so it must differ from mail to mail.
    text += "Message-ID: <" + boundary + "@terva>\r\n";
    text += "MIME-Version: 1.0\r\n";
    const auto part = [](const char* type, const std::string& body) {
        return std::string("Content-Type: ") + type +
               "; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" + QuotedPrintable(body) +
               "\r\n";
    };
    std::string bodyPart = part(m.html ? "text/html" : "text/plain", m.body);
    if (m.html) {
        // Mail programs that show no HTML (and filters that distrust a mail
        // of HTML alone) read the text beside it.
        const std::string alternative = boundary + "_alt";
        // The plain part comes before the HTML because mail programs prefer the last alternative
        // they can show.
        bodyPart = "Content-Type: multipart/alternative; boundary=\"" + alternative + "\"\r\n\r\n" + "--" +
                   alternative + "\r\n" + part("text/plain", PlainTextOfHtml(m.body)) + "--" + alternative + "\r\n" +
                   bodyPart + "--" + alternative + "--\r\n";
    }
    // bodyPart begins with its own Content-Type, so it can follow the mail's headers directly or,
    // with attachments, stand behind the first boundary.
    if (m.attachments.empty()) return text + bodyPart;
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    text += "--" + boundary + "\r\n" + bodyPart;
    for (const auto& file : m.attachments) {
        const std::string name = HeaderText(FileNameOf(file));
        text += "--" + boundary + "\r\n";
        text += "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
        text += "Content-Transfer-Encoding: base64\r\n";
        text += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
        // 76 characters is the longest line MIME allows for Base64.
        text += Wrapped(Base64(FileBytes(file)), 76);
    }
    text += "--" + boundary + "--\r\n";
    return text;
}

SmtpResult SmtpSend(const SmtpOptions& o, const SmtpMessage& m) {
    SmtpResult result;
    result.reason = SmtpHeaderFault(m);
    if (!result.reason.empty()) return result;
    if (o.server.empty()) {
        result.reason = "no SMTP server";
        return result;
    }
    Upload upload;
    try {
        upload.data = SmtpMimeText(m, SmtpDate(std::time(nullptr)), RandomToken());
    } catch (const std::exception& e) {
        result.reason = e.what();
        return result;
    }
    CurlHandle curl;
    CURL* h = curl.get();
    if (!h) {
        result.reason = "the mail client could not start";
        return result;
    }
    std::string url = std::string(o.useSSL == 2 ? "smtps://" : "smtp://") + o.server;
    // Without a port in the URL, libcurl takes the default of the scheme.
    if (o.port > 0) url += ":" + std::to_string(o.port);
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // 1 insists on TLS and fails when the server offers none, whereas kSmtpStartTlsWhenOffered
    // then goes on unencrypted. 2 is covered by the smtps scheme, which starts with TLS.
    if (o.useSSL == 1) curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (o.useSSL == kSmtpStartTlsWhenOffered) curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!o.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, o.caFile.c_str());
    if (o.authenticate) {
        curl_easy_setopt(h, CURLOPT_USERNAME, o.user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, o.password.c_str());
    }
    // The envelope: the server delivers by these bare addresses, not by the From and To headers in
    // the mail text.
    const std::string from = "<" + BareAddress(m.from) + ">";
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
    curl_slist* recipients = nullptr;
    // curl_slist_append copies the text, so the temporary string may go. The list itself is used
    // during the transfer and must not be freed before curl_easy_perform returns.
    for (const auto& r : m.to) recipients = curl_slist_append(recipients, ("<" + BareAddress(r.address) + ">").c_str());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, o.timeoutSeconds);
    // There is no limit on the total time, so a large mail may go on while data moves. Less than 1
    // byte a second over timeoutSeconds ends it.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, o.timeoutSeconds);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
    const CURLcode code = curl_easy_perform(h);
    curl_slist_free_all(recipients);
    if (code != CURLE_OK) {
        result.reason = CurlErrorText(code, detail);
        // curl never echoes credentials, but a server's reply might.
        if (!o.password.empty()) {
            for (auto at = result.reason.find(o.password); at != std::string::npos; at = result.reason.find(o.password))
                result.reason.replace(at, o.password.size(), "****");
        }
        return result;
    }
    // reason is still empty at this point, so a sent mail carries no reason.
    result.sent = true;
    return result;
}

}  // namespace terva
