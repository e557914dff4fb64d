#!/usr/bin/python3
"""Loopback SMTP peer for the tests of the mail client and the mail senders (python3-aiosmtpd).

Listens on 127.0.0.1 on a port the system chooses and prints that port on its first output line.
Every message the peer accepts is written to the record folder as <n>.eml (the message bytes as
received) and <n>.env (envelope: "from", "to" and "login" lines), n counting from 1; the file
"sessions" holds the count of connections so far, "most-open" the most connections open at once. Options:
  --auth USER:PASSWORD   require a log-in (PLAIN or LOGIN) with these credentials
  --tls CERT KEY         implicit TLS (smtps) with this certificate
  --refuse-rcpt ADDRESS  answer 550 for this recipient (may be given more than once)
  --drop                 close the connection when the message data has arrived, without a reply
  --delay SECONDS        wait this long before answering the message data
  --gather N             answer message data only once N connections have been open at once
"""

import argparse
import asyncio
import logging
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Recorder:
    def __init__(self, args):
        self.args = args
        self.count = 0
        self.sessions = 0
        self.open = 0
        self.most_open = 0

    def write(self, name, data):
        # Written under a temporary name and renamed, so a reader never sees half a record.
        tmp = os.path.join(self.args.record_dir, name + '.tmp')
        with open(tmp, 'wb') as f:
            f.write(data)
        os.replace(tmp, os.path.join(self.args.record_dir, name))

    def session(self):
        self.sessions += 1
        self.open += 1
        if self.open > self.most_open:
            self.most_open = self.open
            self.write('most-open', str(self.most_open).encode())
        self.write('sessions', str(self.sessions).encode())

    def session_closed(self):
        self.open -= 1

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in (a.lower() for a in self.args.refuse_rcpt):
            return '550 5.1.1 <%s>: Recipient address rejected: User unknown' % address
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        while self.most_open < self.args.gather:
            await asyncio.sleep(0.01)
        if self.args.delay:
            await asyncio.sleep(self.args.delay)
        if self.args.drop:
            server.transport.abort()
            return '421 dropped'
        self.count += 1
        n = self.count
        auth = getattr(session, 'auth_data', None)
        login = auth.login.decode('utf-8', 'replace') if isinstance(auth, LoginPassword) else ''
        env = 'from %s\n' % envelope.mail_from
        env += ''.join('to %s\n' % r for r in envelope.rcpt_tos)
        env += 'login %s\n' % login
        self.write('%d.eml' % n, envelope.original_content or envelope.content)
        self.write('%d.env' % n, env.encode('utf-8'))
        return '250 2.0.0 Ok: queued as %d' % n


class CountingSMTP(SMTP):
    def __init__(self, recorder, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.recorder = recorder

    def connection_made(self, transport):
        self.recorder.session()
        super().connection_made(transport)

    def connection_lost(self, exc):
        self.recorder.session_closed()
        super().connection_lost(exc)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--record-dir', required=True)
    parser.add_argument('--auth')
    parser.add_argument('--tls', nargs=2, metavar=('CERT', 'KEY'))
    parser.add_argument('--refuse-rcpt', action='append', default=[])
    parser.add_argument('--drop', action='store_true')
    parser.add_argument('--delay', type=float, default=0.0)
    parser.add_argument('--gather', type=int, default=0)
    args = parser.parse_args()
    # The peer runs only on the loopback for tests: log-in without TLS is wanted there.
    warnings.simplefilter('ignore')
    logging.getLogger('mail.log').setLevel(logging.CRITICAL)

    recorder = Recorder(args)
    kwargs = dict(hostname='velmor-peer', decode_data=False, auth_require_tls=False)
    if args.auth:
        user, password = args.auth.split(':', 1)

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode()
                  and auth_data.password == password.encode())
            return AuthResult(success=ok, handled=False, auth_data=auth_data)

        kwargs.update(authenticator=authenticator, auth_required=True)

    context = None
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        lambda: CountingSMTP(recorder, recorder, **kwargs), host='127.0.0.1', port=0, ssl=context))
    print(server.sockets[0].getsockname()[1], flush=True)
    try:
        loop.run_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
