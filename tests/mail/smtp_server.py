"""A real SMTP server on loopback for the e-mail tests (Debian's python3-aiosmtpd).

Usage: smtp_server.py HOST PORT MODE CERT KEY USER PASSWORD OUTDIR [REFUSED ...]
MODE is "starttls" (plain greeting, STARTTLS required) or "implicit" (TLS from the first byte).
AUTH is required and only accepted over TLS. Each accepted message is written to OUTDIR as
msg-N.eml (the bytes received) and msg-N.json (what Python's e-mail parser reads from them).
Recipients named as REFUSED are answered 550. Prints "READY <port>" once it listens.
"""

import asyncio
import base64
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    host, port, mode, cert, key, user, password, outdir = sys.argv[1:9]
    refused = {a.lower() for a in sys.argv[9:]}
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    counter = {"n": 0}

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode()
              and auth_data.password == password.encode())
        return AuthResult(success=ok, handled=False)

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address.lower() in refused:
                return "550 5.1.1 <%s>: Recipient address rejected" % address
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            counter["n"] += 1
            stem = os.path.join(outdir, "msg-%d" % counter["n"])
            raw = envelope.original_content
            msg = email.message_from_bytes(raw, policy=email.policy.default)
            summary = {
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "tls": server.transport.get_extra_info("sslcontext") is not None,
                "from": str(msg["from"]),
                "to": str(msg["to"]),
                "subject": str(msg["subject"]),
                "content_type": msg.get_content_type(),
                "text": None,
                "html": None,
                "attachments": [],
            }
            for part in msg.walk():
                if part.is_multipart():
                    continue
                if part.get_content_disposition() == "attachment":
                    summary["attachments"].append({
                        "filename": part.get_filename(),
                        "content_type": part.get_content_type(),
                        "data": base64.b64encode(part.get_payload(decode=True)).decode(),
                    })
                elif part.get_content_type() == "text/plain" and summary["text"] is None:
                    summary["text"] = part.get_content()
                elif part.get_content_type() == "text/html" and summary["html"] is None:
                    summary["html"] = part.get_content()
            with open(stem + ".eml", "wb") as f:
                f.write(raw)
            with open(stem + ".json.tmp", "w", encoding="utf-8") as f:
                json.dump(summary, f, ensure_ascii=False)
            os.replace(stem + ".json.tmp", stem + ".json")
            return "250 Message accepted"

    def factory():
        # With implicit TLS the library does not know the socket is secure, so it would never
        # offer AUTH; that socket is TLS from the first byte anyway.
        return SMTP(Handler(), hostname="localhost", authenticator=authenticate,
                    auth_required=True, auth_require_tls=mode == "starttls",
                    tls_context=context if mode == "starttls" else None,
                    require_starttls=mode == "starttls")

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        factory, host=host, port=int(port), ssl=context if mode == "implicit" else None))
    print("READY %d" % server.sockets[0].getsockname()[1], flush=True)
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()
