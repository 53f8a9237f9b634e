"""Fills a new register from sample/. The past filings are docketed and decided like any other."""

import functools
import tomllib
from datetime import datetime, time
from pathlib import Path

from formats import encoded_status, tag_string
from register import BASELINE_PENDING, BASELINED, DECISIONS, PENDING, Filing
from section_text import read_sections

SAMPLE = Path(__file__).with_name("sample")
TEMPLATES = {
    "CONTENTS BASE": "contents.rtf",
    "TX RPT": "filing_summary.rtf",
    "TX SECT RPT": "section_listing.rtf",
}
CONTACT_TAGS = {
    "POC NAME": "poc_name",
    "POC PHONE": "poc_phone",
    "POC EMAIL": "poc_email",
    "AUTH NAME": "auth_name",
    "AUTH TITLE": "auth_title",
    "AUTH EMAIL": "signer_email",
}
OFFICE_HOURS = time(10, 30)


@functools.cache
def _read(name):
    return tomllib.loads((SAMPLE / name).read_text())


def pins():
    return {company["respondent_id"]: company["pin"] for company in _read("companies.toml")["company"]}


def fill(register):
    _add_reference_tables(register)
    for company in _read("companies.toml")["company"]:
        register.add("ZQ_S0_RESPONDENT_ID", [company])
        for tariff in company["tariff"]:
            SampleTariff(register, company, tariff).add()
    register.update("DOCKETS", {"acknowledged": True})


def _add_reference_tables(register):
    reference = _read("reference.toml")
    for code, text in reference["programs"].items():
        register.add("ZQ_S0_PROGRAMS", [{"prog_code": code, "prog_desc": text}])
    access = {"tbl_ref": "GENERIC", "fld_ref": "PRIV_CAT"}
    for code, text in reference["access"].items():
        register.add("ZQ_S0_CODES", [access | {"code_val1": code, "code_desc": text}])
    for kind in reference["filing_type"]:
        number = kind["sub_id"]
        register.add("ZQ_S0_SUB_TYPES", [{"prog_code": ",".join(reference["programs"])} | kind])
        for place, name in enumerate(kind["attachments"], 1):
            ids = {"att_id": number * 10 + place, "sub_type": number, "sortseq": place}
            register.add("ZQ_S0_ATT_DEFS", [reference["attachment"][name] | ids])
    for item, file in TEMPLATES.items():
        register.add("ZQ_S0_CATCHALL", [{"item_val": item, "other": (SAMPLE / file).read_text()}])


class SampleTariff:
    """Plays the company: builds the tables of each filing as its desktop would."""

    def __init__(self, register, company, tariff):
        self.register = register
        self.company = company
        self.tariff = tariff
        self.key = {"respondent_id": company["respondent_id"], "tariff_id": tariff["tariff_id"]}
        self.section_ids = {}
        self.attachments = 0

    def add(self):
        for number, filing in enumerate(self.tariff["filing"], 1):
            tables = self._tables(Filing(*self.key.values(), number), filing)
            if "sent" not in filing:
                for table, rows in tables.items():
                    self.register.add(table, rows)
                continue
            docketed = self.register.docket(tables, datetime.combine(filing["sent"], OFFICE_HOURS))
            for order in filing["orders"]:
                when = datetime.combine(order["on"], OFFICE_HOURS)
                sections = order.get("sections", ())
                self.register.decide(docketed, DECISIONS[order["do"]], sections, "A", order["why"], when)

    def _tables(self, key, filing):
        is_baseline = key.revision_id == 1
        status = PENDING if not is_baseline else BASELINE_PENDING if "sent" in filing else 0
        sent = f"{filing['sent']} {OFFICE_HOURS}" if "sent" in filing else ""
        markup = (SAMPLE / self.tariff["text"]).read_text() if is_baseline else filing["sections"]
        sections = [self._version(key, filing, section, status) for section in read_sections(markup)]
        attachments = list(self._attachments(key, filing, sent))

        contacts = self.company["contacts"]
        of_tariff = encoded_status(*self.key.values(), status if is_baseline else BASELINED)
        default_contacts = tag_string({tag: contacts[field] for tag, field in CONTACT_TAGS.items()})
        counters = {"SECTION": len(self.section_ids) + 1, "ATTACHMENT": self.attachments + 1}
        state = {"revision_status": status, "avail_options": "A", "submitted": sent}
        return {
            "ZQ_TARIFFS": [self.company | self.tariff | {"tariff_status": of_tariff}],
            "ZQ_GEN_OPTIONS": [self.key | {"opt_item": "DEF POC", "opt_misc": default_contacts}],
            "ZQ_S0_ID_ASSIGN": [self.key | {"ref_str": name, "next_id": n} for name, n in counters.items()],
            "ZQ_REVISIONS": [key.key | contacts | filing | state],
            "ZQ_REVISION_ATTACH": attachments,
            "ZQ_APPROVED" if is_baseline else "ZQ_UNDER_REVISION": sections,
            "ZQ_SECT_FILES": [],
        }

    def _version(self, key, filing, section, status):
        levels = section.number.split(".")[:-1]
        lineage = [".".join(levels[:depth]) + "." for depth in range(1, len(levels) + 1)]
        operation = "REV SECT" if section.number in self.section_ids else "REV ADD SUBSECT"
        own_id = self.section_ids.setdefault(section.number, len(self.section_ids) + 1)
        path = [0] + [self.section_ids[number] for number in lineage]
        version = key.key | {
            "sect_id": own_id,
            "parent_id": path[-2] if levels else 0,
            "tree_str": "".join(f"{step:05}\\" for step in path) if levels else "",
            "spec_type": "" if levels else "C",
            "sect_num": section.number,
            "sect_alt_num": f"Part {section.number[:-1]}" if levels else "",
            "sect_title": section.title,
            "sect_text": section.rtf,
            "sect_plain": section.plain,
            "sect_status": status,
            "sect_author": self.company["author"],
            "effective_date": filing["effective"].isoformat(),
            "apply_ord": 500,
        }
        if key.revision_id > 1:
            origin = tag_string({"OPERATION": operation, "ORIG USER": self.company["author"]})
            tags = tag_string({"REVISION INFO": origin, "ORIG EFF": f"{filing['effective']:%m/%d/%Y}"})
            version |= {"option_letter": "A", "sect_rev_type": operation, "misc_other": tags}
        return version

    def _attachments(self, key, filing, sent):
        for definition in self.register.rows("ZQ_S0_ATT_DEFS", sub_type=filing["submission_type"]):
            self.attachments += 1
            row = key.key | {
                "file_id": self.attachments,
                "r_att_id": definition["att_id"],
                "r_isrequired": definition["isrequired"],
                "r_okwaive": definition["okwaive"],
                "inc_comment": definition["att_desc"],
                "priv_cat": definition["setaccess"],
            }
            if sent and definition["isrequired"]:
                name = definition["att_desc"].lower().replace(" ", "_") + ".txt"
                lines = (self.company["respondent_name"], definition["att_desc"], filing["revision_title"])
                row |= {
                    "inc_filename": name,
                    "inc_fullfilename": f"/filings/{name}",
                    "inc_time_loaded": sent,
                    "inc_rawdata": ("\n\n".join(lines) + "\n").encode(),
                    "priv_cat": row["priv_cat"] or "P",
                }
            yield row
