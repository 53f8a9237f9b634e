"""The packages that travel between the server and the programs."""

import io
import sqlite3
import zipfile
from datetime import date

from formats import dbase_table, encoded_status, protected_zip
from register import Refused, create_container, insert

DATABASE = "ZEMBTARIFF.DBC"
EXTRACT_MARKER = 99999
MARKER_COLUMNS = ("respondent_id INTEGER", "tariff_id INTEGER", "nVal INTEGER", "cData TEXT(40)")

REFERENCE_TABLES = ("ZQ_S0_PROGRAMS", "ZQ_S0_SUB_TYPES", "ZQ_S0_ATT_DEFS", "ZQ_S0_CODES", "ZQ_S0_CATCHALL")
IN_EVERY_FILING = (
    "ZQ_REVISIONS",
    "ZQ_GEN_OPTIONS",
    "ZQ_REVISION_ATTACH",
    "ZQ_S0_ID_ASSIGN",
    "ZQ_TARIFFS",
    "ZQ_S0_RESPONDENT_ID",
)
FILING_TABLES = {
    "ZEMBINITIAL.DBC": (*IN_EVERY_FILING, "ZQ_APPROVED", "ZQ_SECT_FILES"),
    "ZEMBREVISION.DBC": (*IN_EVERY_FILING, "ZQ_UNDER_REVISION"),
}
COMPANY_TABLES = (*IN_EVERY_FILING, "ZQ_APPROVED", "ZQ_SECT_FILES", "ZQ_UNDER_REVISION")


def zip_of(members):
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as writer:
        for name, content in members.items():
            writer.writestr(name, content)
    return archive.getvalue()


def read_filing(path):
    """The rows of a filing package, by table."""
    with zipfile.ZipFile(path) as archive:
        names = archive.namelist()
        if len(names) != 1 or names[0].upper() not in FILING_TABLES:
            raise Refused(f"a filing package holds one container, not {names}")
        container = sqlite3.connect(":memory:")
        container.deserialize(archive.read(names[0]))
    container.row_factory = sqlite3.Row
    return {
        table: [dict(row) for row in container.execute(f"SELECT * FROM {table}")]
        for table in FILING_TABLES[names[0].upper()]
    }


def _columns(register, table):
    found = register.database.execute(f"PRAGMA table_info({table})")
    return [f"{column['name']} {column['type']}" for column in found if column["name"] != "deleted"]


def _container(tables):
    """A container of plain tables, each given as its columns and its rows."""
    container = sqlite3.connect(":memory:")
    for table, (columns, rows) in tables.items():
        container.execute(f"CREATE TABLE {table} ({', '.join(columns)})")
        insert(container, table, rows)
    container.commit()
    return container.serialize()


def company_list(register):
    companies = sorted(register.rows("ZQ_S0_RESPONDENT_ID"), key=lambda row: row["respondent_name"])
    lines = "".join(f'{row["respondent_id"]},"{row["respondent_name"]}"\r\n' for row in companies)
    tariffs = [
        {"tar_title": row["tariff_title"], "r_id": row["respondent_id"], "tariff_id": row["tariff_id"]}
        for row in sorted(register.rows("ZQ_TARIFFS"), key=lambda row: row["tariff_id"])
    ]
    fields = [("tar_title", "C", 150), ("r_id", "I", 4), ("tariff_id", "I", 4)]
    return zip_of({"clist_resp.txt": lines, "clist_resp_tar.dbf": dbase_table(fields, tariffs)})


def company_database(register, company):
    if not register.rows("ZQ_S0_RESPONDENT_ID", respondent_id=company):
        raise Refused("no such company")
    container = create_container()
    for table in REFERENCE_TABLES:
        insert(container, table, register.rows(table))
    for table in COMPANY_TABLES:
        # What is handed out here has been applied, as far as a desktop is concerned.
        rows = register.rows(table, respondent_id=company)
        insert(container, table, (row | {"fielddone": row.get("stat_done", "")} for row in rows))
    container.commit()
    return container.serialize()


def tariff_copy(register, tariff, password):
    """The tariff in force today, as an export package."""
    tariffs = register.rows("ZQ_TARIFFS", **tariff)
    if not tariffs:
        raise Refused("no such tariff")

    def sort_form(number):
        levels = (level.zfill(4) if level.isdigit() else "0000" for level in number.split(".")[:-1])
        return "   Title" if number == "Title Page" else "".join(level + "." for level in levels)

    today = date.today().isoformat()
    sections = [
        row | {"sort_sect": sort_form(row["sect_num"])}
        for row in sorted(register.rows("ZQ_APPROVED", **tariff), key=lambda row: row["tree_str"])
        if (row["effective_date"] or today) <= today < (row["retired_date"] or "9999")
    ]
    marker = tariff | {"nVal": encoded_status(*tariff.values(), EXTRACT_MARKER), "cData": "ZQEX"}
    container = _container(
        {
            "ZQ_APPROVED_EXPORT": (_columns(register, "ZQ_APPROVED") + ["sort_sect TEXT(50)"], sections),
            "ZQ_TARIFFS_EXPORT": (_columns(register, "ZQ_TARIFFS"), tariffs),
            "ZQ_MISC": (MARKER_COLUMNS, [marker]),
        }
    )
    return protected_zip("ZQExport.dbc", container, password)


def status_reply(register, key):
    """ZEMB's side of the docketed filings of a tariff, or of one filing."""
    tables = {
        "ZQMSG_REV": (_columns(register, "ZQ_REVISIONS"), register.docketed(**key)),
        "ZQMSG_REVSECT": (_columns(register, "ZQ_UNDER_REVISION"), register.rows("ZQ_UNDER_REVISION", **key)),
    }
    return zip_of({"ZQMSG.DBC": _container(tables)})
