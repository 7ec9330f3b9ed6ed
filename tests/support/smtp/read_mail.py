"""Reads a received message with Python's email package and prints it as JSON.

Usage: read_mail.py MSG.eml
The envelope saved beside it (MSG.json) is merged in.
"""
import base64
import json
import os
import sys
from email import policy
from email.parser import BytesParser


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        msg = BytesParser(policy=policy.default).parse(f)
    sender = msg["From"].addresses[0]
    out = {
        "from_name": sender.display_name,
        "from_address": sender.addr_spec,
        "to": [a.addr_spec for a in msg["To"].addresses],
        "to_names": [a.display_name for a in msg["To"].addresses],
        "subject": str(msg["Subject"]),
        "message_id": str(msg["Message-ID"] or ""),
        "date_valid": msg["Date"] is not None and msg["Date"].datetime is not None,
        "content_type": msg.get_content_type(),
        "charset": msg.get_content_charset() or "",
        "parts": [p.get_content_type() for p in msg.walk() if not p.is_multipart()],
        "defects": len(msg.defects) + sum(len(p.defects) for p in msg.walk()),
    }
    body = msg.get_body(preferencelist=("plain",))
    out["body"] = body.get_content() if body is not None else None
    out["attachments"] = [
        {
            "filename": part.get_filename(),
            "content_type": part.get_content_type(),
            "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
        }
        for part in msg.iter_attachments()
    ]
    envelope = os.path.splitext(path)[0] + ".json"
    with open(envelope, encoding="utf-8") as f:
        out["envelope"] = json.load(f)
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
