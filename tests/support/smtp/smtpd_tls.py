"""SMTP server with implicit TLS for the mail tests.

Usage: smtpd_tls.py CERT KEY MAILDIR USER PASSWORD

Listens on a free port of 127.0.0.1, prints "READY <port>" once it accepts connections,
requires AUTH with USER/PASSWORD, refuses recipients at refused.example with 550 and
saves every message as MAILDIR/msg-N.eml with its envelope in MAILDIR/msg-N.json.
Stops when its standard input closes (the test that started it is gone).
"""
import asyncio
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, maildir):
        self.maildir = maildir
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().endswith("@refused.example"):
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.maildir, "msg-%d" % self.count)
        login = getattr(session.auth_data, "login", b"") or b""
        envelope_info = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": login.decode("utf-8", "replace"),
        }
        with open(base + ".json", "w", encoding="utf-8") as f:
            json.dump(envelope_info, f)
        # The .eml appears last and whole: a test that sees it can read both files.
        with open(base + ".tmp", "wb") as f:
            f.write(envelope.original_content)
        os.rename(base + ".tmp", base + ".eml")
        return "250 2.0.0 Message accepted"


def main():
    cert, key, maildir, user, password = sys.argv[1:6]
    expected = LoginPassword(user.encode(), password.encode())

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and tuple(auth_data) == tuple(expected)
        # handled=False: a refusal is answered with 535 instead of silence.
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    handler = Handler(maildir)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        # aiosmtpd counts only STARTTLS as TLS: with implicit TLS it must be told to offer
        # AUTH anyway, and to insist on it.
        return SMTP(handler, hostname="localhost", auth_required=True, auth_require_tls=False,
                    authenticator=authenticator, loop=loop)

    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0, ssl=context))
    port = server.sockets[0].getsockname()[1]
    loop.add_reader(sys.stdin.fileno(), lambda: sys.stdin.buffer.read1(4096) or loop.stop())
    print("READY %d" % port, flush=True)
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    main()
