"""ZEMB's own record of companies, tariffs and filings, and the decisions that change it."""

import itertools
import sqlite3
from datetime import datetime, timedelta
from pathlib import Path
from typing import NamedTuple

from formats import encoded_status, tag_value

SCHEMA = Path(__file__).resolve().parent.parent / "resources/schema.sql"

# When set, the server's clock stands still at this moment: a desktop whose own clock is set, as in a test,
# then never gets an answer dated after its today. Answers still follow each other by a second.
standing_time = None


def current_time():
    return standing_time or datetime.now()

BASELINE_PENDING, BASELINE_REJECTED, BASELINED, BASELINE_WITHDRAWN = 50, 90, 100, 130
PENDING, ACCEPTED, REJECTED, WITHDRAWN, SUSPENDED, CONDITIONAL, PRO_FORMA = 530, 560, 590, 595, 900, 930, 5000
IN_FORCE = (ACCEPTED, CONDITIONAL)


class Decision(NamedTuple):
    response: str
    status: int
    baseline_status: int | None


DECISIONS = {
    "accept": Decision("ACCEPTED", ACCEPTED, BASELINED),
    "conditionally-accept": Decision("COND ACCEPT", CONDITIONAL, CONDITIONAL),
    "suspend": Decision("SUSPENDED", SUSPENDED, None),
    "reject": Decision("REJECTED", REJECTED, BASELINE_REJECTED),
    "withdraw": Decision("WITHDRAWN", WITHDRAWN, BASELINE_WITHDRAWN),
}


class Filing(NamedTuple):
    respondent_id: int
    tariff_id: int
    revision_id: int

    @property
    def key(self):
        return self._asdict()

    @property
    def tariff(self):
        return {"respondent_id": self.respondent_id, "tariff_id": self.tariff_id}


class Refused(Exception):
    """A request that ZEMB does not grant."""


def create_container():
    """An empty database of the programs' own structure, in memory."""
    container = sqlite3.connect(":memory:")
    container.executescript(SCHEMA.read_text())
    return container


def insert(database, table, rows):
    """Appends rows, leaving out the fields that the table lacks."""
    columns = [column[1] for column in database.execute(f"PRAGMA table_info({table})")]
    for row in rows:
        names = [name for name in columns if name in row]
        database.execute(f"INSERT INTO {table} ({', '.join(names)}) VALUES (:{', :'.join(names)})", row)


def _where(key):
    return " AND ".join([f"{name} = :{name}" for name in key] or ["TRUE"])


class Register:
    """One transaction on the record, for use in a `with` statement. Keyword arguments select rows."""

    def __init__(self, path):
        self.database = sqlite3.connect(path, timeout=30, isolation_level=None)
        self.database.row_factory = sqlite3.Row
        self.database.executescript(
            """PRAGMA synchronous = OFF;
               BEGIN IMMEDIATE;
               CREATE TABLE IF NOT EXISTS DOCKETS (respondent_id INTEGER, tariff_id INTEGER,
                   revision_id INTEGER, is_baseline LOGICAL, acknowledged LOGICAL, changed DATETIME);"""
        )

    def __enter__(self):
        return self

    def __exit__(self, failure, *_):
        self.database.execute("ROLLBACK" if failure else "COMMIT")
        self.database.close()

    def rows(self, table, **key):
        found = self.database.execute(f"SELECT rowid, * FROM {table} WHERE {_where(key)} ORDER BY rowid", key)
        return [dict(row) for row in found]

    def add(self, table, rows):
        insert(self.database, table, rows)

    def update(self, table, changes, **key):
        assignments = ", ".join(f"{name} = :new_{name}" for name in changes)
        values = {f"new_{name}": value for name, value in changes.items()}
        self.database.execute(f"UPDATE {table} SET {assignments} WHERE {_where(key)}", values | key)

    def replace(self, table, rows, **key):
        self.database.execute(f"DELETE FROM {table} WHERE {_where(key)}", key)
        self.add(table, (row | key for row in rows))

    def docketed(self, **key):
        return self.rows("(SELECT f.rowid, * FROM ZQ_REVISIONS f NATURAL JOIN DOCKETS)", **key)

    def docket(self, tables, now=None):
        """Takes in the tables of a filing package, in place of an earlier package of the same filing."""
        now = now or current_time()
        (row,) = tables["ZQ_REVISIONS"]
        filing = Filing(*(row[name] for name in Filing._fields))
        is_baseline = "ZQ_APPROVED" in tables

        if not self.rows("ZQ_S0_RESPONDENT_ID", respondent_id=filing.respondent_id):
            self.add("ZQ_S0_RESPONDENT_ID", tables["ZQ_S0_RESPONDENT_ID"])
        for table in ("ZQ_TARIFFS", "ZQ_GEN_OPTIONS", "ZQ_S0_ID_ASSIGN"):
            self.replace(table, tables[table], **filing.tariff)
        for table in ("ZQ_REVISIONS", "ZQ_UNDER_REVISION", "ZQ_REVISION_ATTACH"):
            self.replace(table, tables.get(table, []), **filing.key)
        if is_baseline:
            self.replace("ZQ_APPROVED", (v | {"rev_id": 0} for v in tables["ZQ_APPROVED"]), **filing.tariff)
            self.replace("ZQ_SECT_FILES", tables["ZQ_SECT_FILES"], respondent_id=filing.respondent_id)

        if not self.rows("DOCKETS", **filing.key):
            self.add("DOCKETS", [filing.key | {"changed": str(datetime.min)}])
        self.update("DOCKETS", {"is_baseline": is_baseline}, **filing.key)
        number = self.rows("DOCKETS", **filing.key)[0]["rowid"]
        self._respond(
            filing,
            now,
            ZEMB_docket=f"TF{now:%y}-{100 + number}-000",
            ZEMB_docket_date=f"{now:%F %T}",
            ZEMB_response="PENDING",
            revision_status=BASELINE_PENDING if is_baseline else PENDING,
        )
        return filing

    def decide(self, filing, decision, sections=(), option="A", comment="", now=None):
        """Decides a whole filing, or only the sections with the given numbers."""
        now = now or current_time()
        found = self.docketed(**filing.key)
        if not found:
            raise Refused("no such filing has been docketed")
        row = found[0]
        order = {"ZEMB_order": f"Order {row['ZEMB_docket'][2:-4]}", "issuance_date": f"{now:%F}"}

        status = decision.status
        if row["is_baseline"] and not sections:
            status = self._decide_baseline(filing, decision, order)
        else:
            self._decide_sections(filing, decision, sections, option, order)

        answer = order | {"ZEMB_comments": comment}
        if not sections:
            answer |= {
                "ZEMB_response": decision.response,
                "revision_status": status,
                "ZEMBdone": f"{now:%F %T}",
                "option_approved": option if decision.status in IN_FORCE else "",
            }
        self._respond(filing, now, **answer)
        self._rebuild_tariff(filing.tariff)

    def _respond(self, filing, now, **answer):
        # A desktop applies only what is later than the answer it has, and times are whole seconds.
        before = datetime.fromisoformat(self.rows("DOCKETS", **filing.key)[0]["changed"])
        stamp = f"{max(now, before + timedelta(seconds=1)):%F %T}"
        self.update("DOCKETS", {"changed": stamp, "acknowledged": False}, **filing.key)
        self.update("ZQ_REVISIONS", answer | {"ZEMB_response_date": stamp}, **filing.key)
        self.update("ZQ_UNDER_REVISION", {"stat_done": stamp, "updated_sect": stamp}, **filing.key)

    def _decide_baseline(self, filing, decision, order):
        status = decision.baseline_status
        if status is None:
            raise Refused("a baseline filing cannot be suspended")
        of_tariff = BASELINE_PENDING if status == CONDITIONAL else status
        stored = encoded_status(*filing.tariff.values(), of_tariff)
        self.update("ZQ_TARIFFS", {"tariff_status": stored}, **filing.tariff)
        self.update("ZQ_APPROVED", order | {"sect_status": decision.status}, rev_id=0, **filing.tariff)
        return status

    def _decide_sections(self, filing, decision, numbers, option, order):
        rows = self.rows("ZQ_UNDER_REVISION", **filing.key)
        if numbers:
            numbers = {number.rstrip(".") for number in numbers}
            by_number = {row["sect_num"].rstrip("."): row for row in rows if row["option_letter"] == option}
            if missing := numbers - by_number.keys():
                raise Refused(f"option {option} of the filing has no section {', '.join(sorted(missing))}")
            rows = [by_number[number] for number in numbers]

        withdraws = self._is_of_kind(filing, "is_wdraw") and decision.status == ACCEPTED
        for row in rows:
            if row["sect_status"] in (WITHDRAWN, PRO_FORMA):
                continue
            passed_over = decision.status in IN_FORCE and row["option_letter"] != option
            status = REJECTED if passed_over else decision.status
            self.update("ZQ_UNDER_REVISION", order | {"sect_status": status}, rowid=row["rowid"])
            if withdraws and not passed_over:
                self._withdraw_linked_section(filing, row)

    def _withdraw_linked_section(self, filing, row):
        earlier = filing._replace(revision_id=row["linked_rev"])
        link = {"sect_id": row["linked_sect"], "option_letter": row["linked_opt"]}
        for linked in self.rows("ZQ_UNDER_REVISION", **earlier.key, **link):
            if linked["sect_status"] not in (*IN_FORCE, PRO_FORMA):
                self.update("ZQ_UNDER_REVISION", {"sect_status": WITHDRAWN}, rowid=linked["rowid"])

    def _is_of_kind(self, filing, flag):
        (row,) = self.rows("ZQ_REVISIONS", **filing.key)
        return bool(self.rows("ZQ_S0_SUB_TYPES", sub_id=row["submission_type"], **{flag: True}))

    def _rebuild_tariff(self, tariff):
        """Derives every dated version anew from the baseline and from what has been accepted since."""
        versions = self.rows("ZQ_APPROVED", rev_id=0, **tariff)
        endings = []  # The day on which the sections end whose path holds a step.
        for row in self.docketed(**tariff):
            filing = Filing(*(row[name] for name in Filing._fields))
            if self._is_of_kind(filing, "is_cancel") and row["revision_status"] == ACCEPTED:
                day = datetime.strptime(tag_value(row["misc_other"], "CANCEL DATE"), "%m/%d/%Y")
                endings.append((f"{day:%F}", ""))
            if self._is_of_kind(filing, "is_wdraw"):
                continue
            for section in self.rows("ZQ_UNDER_REVISION", **filing.key):
                if section["sect_status"] in IN_FORCE and "CANCEL" in section["sect_rev_type"]:
                    endings.append((section["effective_date"], f"{section['sect_id']:05}\\"))
                elif section["sect_status"] in IN_FORCE:
                    versions.append(section | {"rev_id": filing.revision_id})

        _set_paths(versions)
        _set_retired_dates(versions, endings)
        self.replace("ZQ_APPROVED", versions, **tariff)


def _set_paths(versions):
    parents = {version["sect_id"]: version["parent_id"] for version in versions}
    for version in versions:
        steps = [version["sect_id"]]
        while (parent := parents.get(steps[0], 0)) not in steps:
            steps.insert(0, parent)
        version["tree_str"] = "" if version["spec_type"] else "".join(f"{step:05}\\" for step in steps)


def _set_retired_dates(versions, endings):
    in_order = sorted(versions, key=lambda v: (v["sect_id"], v["effective_date"] or "", v["apply_ord"]))
    for version, successor in itertools.zip_longest(in_order, in_order[1:]):
        if successor and successor["sect_id"] == version["sect_id"]:
            version["retired_date"] = successor["effective_date"]
        else:
            days = [day for day, step in endings if step in version["tree_str"]]
            version["retired_date"] = min(days, default="")
