#!/usr/bin/env python3
"""A timestamp server for the signing tests, on 127.0.0.1 and a free port.

Usage: tsa_responder.py PKI_DIR MODE PORT_FILE
MODE grant answers every request with `openssl ts -reply` signed by the PKI's tsa.pem;
http-error answers 500; reject answers a TimeStampResp with status rejection. The port is
written to PORT_FILE once the server listens.
"""
import http.server
import os
import subprocess
import sys

PKI, MODE, PORT_FILE = sys.argv[1], sys.argv[2], sys.argv[3]
WORK = PORT_FILE + ".work"
os.makedirs(WORK, exist_ok=True)
CONFIG = os.path.join(WORK, "tsa.cnf")
with open(CONFIG, "w") as config:
    config.write(f"""[tsa]
default_tsa = test_tsa
[test_tsa]
serial = {WORK}/serial
crypto_device = builtin
default_policy = 1.3.6.1.4.1.99999.1
digests = sha256
signer_digest = sha256
accuracy = secs:1
ess_cert_id_alg = sha256
ess_cert_id_chain = no
""")
with open(os.path.join(WORK, "serial"), "w") as serial:
    serial.write("01\n")
CHAIN = os.path.join(WORK, "chain.pem")
with open(CHAIN, "w") as chain:
    for name in ("ca.pem", "root.pem"):
        with open(os.path.join(PKI, name)) as part:
            chain.write(part.read())


def der(tag, content):
    length = len(content)
    if length < 0x80:
        head = bytes([length])
    else:
        octets = length.to_bytes((length.bit_length() + 7) // 8, "big")
        head = bytes([0x80 | len(octets)]) + octets
    return bytes([tag]) + head + content


# PKIStatusInfo { status rejection(2), statusString { "request refused" }, failInfo badRequest }
REJECTION = der(0x30, der(0x30, der(0x02, b"\x02")
                          + der(0x30, der(0x0C, b"request refused by test policy"))
                          + der(0x03, b"\x05\x20")))


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if MODE == "http-error":
            self.send_error(500, "timestamp service down")
            return
        if MODE == "reject":
            reply = REJECTION
        else:
            query_file = os.path.join(WORK, "query.tsq")
            reply_file = os.path.join(WORK, "reply.tsr")
            with open(query_file, "wb") as out:
                out.write(query)
            subprocess.run(["openssl", "ts", "-reply", "-config", CONFIG, "-queryfile",
                            query_file, "-signer", os.path.join(PKI, "tsa.pem"), "-inkey",
                            os.path.join(PKI, "tsa.key"), "-chain", CHAIN, "-out", reply_file],
                           check=True, capture_output=True)
            with open(reply_file, "rb") as answer:
                reply = answer.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(PORT_FILE + ".part", "w") as port:
    port.write(str(server.server_address[1]))
os.rename(PORT_FILE + ".part", PORT_FILE)
server.serve_forever()
