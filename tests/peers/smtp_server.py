#!/usr/bin/python3
"""SMTP servers for the mail tests, on 127.0.0.1 at ports the system chooses:
plain (AUTH allowed without TLS), STARTTLS required before AUTH and MAIL,
and TLS from the first byte. Every message taken is saved as N.eml in
MAILDIR, after "X-Envelope-From:" and one "X-Envelope-Rcpt:" line per
recipient. Writes "PLAIN STARTTLS IMPLICIT" ports to PORTFILE.

    smtp_server.py CERT KEY USER PASSWORDFILE MAILDIR PORTFILE
"""
import asyncio
import itertools
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

counter = itertools.count(1)


class Saver:
    def __init__(self, folder):
        self.folder = folder

    async def handle_DATA(self, server, session, envelope):
        lines = ["X-Envelope-From: " + envelope.mail_from]
        lines += ["X-Envelope-Rcpt: " + r for r in envelope.rcpt_tos]
        name = os.path.join(self.folder, "%d.eml" % next(counter))
        with open(name + ".tmp", "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode())
            f.write(envelope.original_content)
        os.rename(name + ".tmp", name)
        return "250 OK"


def authenticator(user, password):
    def check(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and \
            auth_data.login.decode() == user and auth_data.password.decode() == password
        return AuthResult(success=ok)
    return check


async def main():
    cert, key, user, password_file, maildir, port_file = sys.argv[1:7]
    with open(password_file) as f:
        password = f.read().strip()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    handler = Saver(maildir)
    check = authenticator(user, password)
    loop = asyncio.get_running_loop()
    plain = await loop.create_server(
        lambda: SMTP(handler, authenticator=check, auth_require_tls=False), "127.0.0.1", 0)
    starttls = await loop.create_server(
        lambda: SMTP(handler, authenticator=check, auth_required=True, require_starttls=True,
                     tls_context=context), "127.0.0.1", 0)
    implicit = await loop.create_server(
        lambda: SMTP(handler, authenticator=check, auth_required=True, auth_require_tls=False),
        "127.0.0.1", 0, ssl=context)
    ports = [s.sockets[0].getsockname()[1] for s in (plain, starttls, implicit)]
    with open(port_file + ".tmp", "w") as f:
        f.write("%d %d %d" % tuple(ports))
    os.rename(port_file + ".tmp", port_file)
    await asyncio.Event().wait()


if __name__ == "__main__":
    asyncio.run(main())
