#!/usr/bin/python3
"""Loopback HTTPS peer for the tests of the HTTP client and the card gateway.

Listens on 127.0.0.1 on a port the system chooses and prints that port on its first output line.
Every POST is recorded in the record folder as <n>.body (the body) and <n>.head (the request line and
headers), n counting from 1. The path chooses the answer:
  /approved  a gateway reply with responseCode 1, authCode and transId
  /declined  responseCode 2 with errorCode and errorText
  /error     an error reply without responseCode
  /echo      the posted body itself
  /slow      the approved reply after --slow seconds
  /garbage   status 200 with a body that is no XML
  /rawgarbage  bytes that are no HTTP at all, then the connection is closed
  /drop      the connection is closed without any reply
  /status500 status 500 with a short body
  /answer/<status>/<name>/...       the file <name> of the --answers folder as a JSON reply with that
                                    status (any path may follow: the signing service's own path)
  /answer-slow/<status>/<name>/...  the same after --slow seconds
With --client-ca the peer asks for a client certificate signed by that CA and refuses a client without.
"""

import argparse
import http.server
import os
import socketserver
import ssl
import sys
import threading
import time

APPROVED = (b'<?xml version="1.0" encoding="utf-8"?><createTransactionResponse>'
            b'<messages><resultCode>Ok</resultCode></messages><transactionResponse>'
            b'<responseCode>1</responseCode><authCode>A1B2C3</authCode><transId>60123456789</transId>'
            b'</transactionResponse></createTransactionResponse>')
DECLINED = (b'<?xml version="1.0" encoding="utf-8"?><createTransactionResponse>'
            b'<messages><resultCode>Error</resultCode></messages><transactionResponse>'
            b'<responseCode>2</responseCode><authCode></authCode><transId>0</transId>'
            b'<errors><error><errorCode>2</errorCode><errorText>This transaction has been declined.</errorText>'
            b'</error></errors></transactionResponse></createTransactionResponse>')
ERROR = (b'<?xml version="1.0" encoding="utf-8"?><ErrorResponse><messages><resultCode>Error</resultCode>'
         b'<message><code>E00007</code><text>User authentication failed.</text></message></messages>'
         b'</ErrorResponse>')
GARBAGE = b'\x00\xff this is no reply at all <<<'


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    counter = 0
    lock = threading.Lock()

    def log_message(self, fmt, *args):
        pass

    def record(self, body):
        with Handler.lock:
            Handler.counter += 1
            n = Handler.counter
        folder = self.server.record_dir
        if not folder:
            return
        head = self.requestline + '\n' + ''.join('%s: %s\n' % (k, v) for k, v in self.headers.items())
        # Written under a temporary name and renamed, so a reader never sees half a record.
        for suffix, data in (('.head', head.encode('utf-8')), ('.body', body)):
            tmp = os.path.join(folder, '%d%s.tmp' % (n, suffix))
            with open(tmp, 'wb') as f:
                f.write(data)
            os.replace(tmp, os.path.join(folder, '%d%s' % (n, suffix)))

    def answer(self, status, body, content_type='text/xml; charset=utf-8'):
        self.send_response(status)
        self.send_header('Content-Type', content_type)
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Connection', 'close')
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def canned(self, path):
        parts = path.split('/')
        folder = self.server.answers_dir
        if len(parts) < 4 or not folder or not parts[2].isdigit() or '..' in parts[3]:
            self.answer(404, b'')
            return
        if parts[1] == 'answer-slow':
            time.sleep(self.server.slow)
        with open(os.path.join(folder, parts[3]), 'rb') as f:
            body = f.read()
        self.answer(int(parts[2]), body, 'application/json; charset=utf-8')

    def do_POST(self):
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(length) if length else b''
        self.record(body)
        path = self.path.split('?', 1)[0]
        if path == '/approved':
            self.answer(200, APPROVED)
        elif path == '/declined':
            self.answer(200, DECLINED)
        elif path == '/error':
            self.answer(200, ERROR)
        elif path == '/echo':
            self.answer(200, body, self.headers.get('Content-Type') or 'application/octet-stream')
        elif path == '/slow':
            time.sleep(self.server.slow)
            self.answer(200, APPROVED)
        elif path == '/garbage':
            self.answer(200, GARBAGE, 'application/octet-stream')
        elif path == '/rawgarbage':
            self.wfile.write(b'\x16\x03 not http\r\n\r\n')
            self.close_connection = True
        elif path == '/drop':
            self.close_connection = True
        elif path == '/status500':
            self.answer(500, b'<error>internal</error>')
        elif path.startswith('/answer/') or path.startswith('/answer-slow/'):
            self.canned(path)
        else:
            self.answer(404, b'')


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cert', required=True)
    parser.add_argument('--key', required=True)
    parser.add_argument('--client-ca')
    parser.add_argument('--record-dir')
    parser.add_argument('--slow', type=float, default=5.0)
    parser.add_argument('--answers')
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    if args.client_ca:
        context.verify_mode = ssl.CERT_REQUIRED
        context.load_verify_locations(args.client_ca)

    server = Server(('127.0.0.1', 0), Handler)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    server.record_dir = args.record_dir
    server.slow = args.slow
    server.answers_dir = args.answers
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
