"""Everything that the stand-in keeps on disk."""

import json
import shutil

from formats import dbase_table

VERSION_FIELDS = [
    ("FILENAME", "C", 32),
    ("update_num", "I", 4),
    ("filetype", "C", 5),
    ("runtype", "C", 10),
    ("where_put", "C", 10),
    ("file_cmnt", "C", 60),
    ("filesize", "I", 4),
]


class ServerFolder:
    def __init__(self, path):
        path = path.resolve()
        self.register = path / "register.db"
        self.log = path / "server.log"
        self.published = path / "updates.json"
        self.ftp = path / "ftp"
        self.filings = self.ftp / "ZQuploads"
        self.trouble = self.ftp / "ZQMISCDATA"
        self.corrections = self.ftp / "TesselCorrected"
        self.company_data = self.ftp / "ZQDATA"
        self.updates = self.ftp / "ZQCURRENTFILES"
        for folder in (self.filings, self.trouble, self.corrections, self.company_data, self.updates):
            folder.mkdir(parents=True, exist_ok=True)
        if not self.published.exists():
            self._write_versions({})

    def publish(self, file, name, destination, number, comment):
        """Puts a file into the update folder and its row into the version table."""
        shutil.copyfile(file, self.updates / file.name)
        signature = file.with_name(file.name + ".minisig")
        (self.updates / signature.name).unlink(missing_ok=True)
        if signature.exists():
            shutil.copyfile(signature, self.updates / signature.name)

        versions = json.loads(self.published.read_text())
        versions[name] = {
            "FILENAME": name,
            "update_num": number or versions.get(name, {}).get("update_num", 0) + 1,
            "filetype": file.suffix[1:].upper(),
            "runtype": "",
            "where_put": destination,
            "file_cmnt": comment,
            "filesize": file.stat().st_size,
        }
        self._write_versions(versions)

    def _write_versions(self, versions):
        (self.updates / "ZQsubver.dbf").write_bytes(dbase_table(VERSION_FIELDS, list(versions.values())))
        self.published.write_text(json.dumps(versions, indent=2))
