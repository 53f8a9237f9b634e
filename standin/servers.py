"""The HTTP and the FTP server. Both listen on loopback only."""

import logging
import shutil
import threading
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import unquote_to_bytes

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

import packages
from commands import COMMANDS
from register import DECISIONS, Refused, Register

LOOPBACK = "127.0.0.1"
COMMAND_PATH = "/Vorpash/wc.dll?VPhttp"


class CommandHandler(BaseHTTPRequestHandler):
    def do_GET(self):
        path, *words = self.path.split("~")
        name, *fields = [unquote_to_bytes(word) for word in words] or [b""]
        if path != COMMAND_PATH or name not in COMMANDS:
            self.send_error(HTTPStatus.NOT_FOUND)
            return
        try:
            with Register(self.server.folder.register) as register:
                reply = COMMANDS[name](register, self.server.folder, *fields)
        except (Refused, TypeError, ValueError) as problem:
            logging.info("%s refused: %s", words[0], problem)
            reply = f"FAIL: {problem}".encode()
        logging.info("%s", "~".join(words[:4]))  # A PIN would come later.
        self.send_response(HTTPStatus.OK)
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *_):
        pass


class EitherSlash(AbstractedFS):
    def ftpnorm(self, path):
        return super().ftpnorm(path.replace("\\", "/"))


class DataChannel(DTPHandler):
    def handle_close(self):
        # Before the upload is confirmed, so that the sender's next question finds the filing docketed.
        if self.receive and self.connected:
            self.file_obj.flush()
            self.cmd_channel.take_in(Path(self.file_obj.name))
        super().handle_close()


class BreakingChannel(DTPHandler):
    def handle_read_event(self):
        self.handle_read()
        self.cmd_channel.respond("426 Connection lost; transfer aborted.")
        self.close()


class TricklingChannel(ThrottledDTPHandler):
    write_limit = 16  # bytes a second, in bursts a second or two apart


class FileHandler(FTPHandler):
    abstracted_fs = EitherSlash
    banner = "Stand-in for ZEMB's server."
    auth_failed_timeout = 0.001

    def take_in(self, upload):
        if upload.parent != self.server.folder.filings:
            return
        try:
            with Register(self.server.folder.register) as register:
                filing = register.docket(packages.read_filing(upload))
                if self.server.accepts:
                    register.decide(filing, DECISIONS["accept"])
        except Exception:  # Whatever is wrong with one upload, the server goes on.
            logging.exception("%s was not docketed", upload.name)

    def on_file_sent(self, file):
        if Path(file).parent.parent == self.server.folder.company_data:
            shutil.rmtree(Path(file).parent)


class Flood:
    """Zero bytes without end, for a producer of the data channel."""

    chunk = bytes(1 << 16)

    def more(self):
        return self.chunk


class FloodingHandler(FileHandler):
    """Sends one file without end, claiming a size for it or none."""

    flooded = ""
    claimed = None

    def _is_flooded(self, path):
        return Path(path).name.lower() == self.flooded.lower()

    def ftp_SIZE(self, path):
        if not self._is_flooded(path):
            return super().ftp_SIZE(path)
        if self.claimed is None:
            return self.respond("502 The size is not told.")
        return self.respond(f"213 {self.claimed}")

    def ftp_RETR(self, file):
        if not self._is_flooded(file):
            return super().ftp_RETR(file)
        self.push_dtp_data(Flood(), isproducer=True, cmd="RETR")
        return file


class ActiveOnlyHandler(FileHandler):
    def ftp_PASV(self, _):
        self.respond("502 Passive mode is not available.")

    ftp_EPSV = ftp_PASV


def _authorizer(folder, logon):
    user, password = logon or ("anonymous", "")
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, str(folder.ftp), perm="elr")
    for inbox in (folder.filings, folder.trouble):
        authorizer.user_table[user]["operms"][str(inbox)] = ("elw", True)
    return authorizer


def serve(folder, options):
    """Prints the two ports once both are open, and serves until it is stopped."""
    http = ThreadingHTTPServer((LOOPBACK, options.http_port), CommandHandler)
    http.folder = folder

    handler = ActiveOnlyHandler if options.refuse_passive else FileHandler
    if options.flood:
        handler = type(
            "Flooding", (FloodingHandler, handler), {"flooded": options.flood, "claimed": options.flood_size}
        )
    handler.dtp_handler = (
        BreakingChannel if options.drop_uploads else TricklingChannel if options.trickle else DataChannel
    )
    handler.authorizer = _authorizer(folder, options.logon)
    ftp = FTPServer((LOOPBACK, options.ftp_port), handler)
    ftp.folder = folder
    ftp.accepts = options.accept

    print(f"HTTP {http.server_address[1]} FTP {ftp.address[1]}", flush=True)
    threading.Thread(target=http.serve_forever, daemon=True).start()
    ftp.serve_forever()
