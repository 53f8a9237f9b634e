"""The five commands. Each takes the fields of its request as bytes and returns the body of its reply."""

import re
import tomllib
from pathlib import Path

import packages
import sample_data
from register import Filing, Refused

SETTINGS = tomllib.loads(Path(__file__).with_name("settings.toml").read_text())


def _tariff(company, tariff):
    return {"respondent_id": int(company), "tariff_id": int(tariff)}


def list_companies(register, _folder):
    return packages.company_list(register)


def prepare_company_data(register, folder, company, _tariffs, name, _protocol, scrambled_pin, _end):
    pin = bytes(a ^ b for a, b in zip(scrambled_pin, SETTINGS["pin_key"].encode(), strict=True))
    if pin.decode("latin-1") != sample_data.pins().get(int(company)):
        raise Refused("the PIN is not that of the company")
    if not re.fullmatch(rb"tmp_[A-Za-z0-9]{9}\\", name):
        raise Refused("not a temporary folder name")
    target = folder.company_data / name[:-1].decode()
    target.mkdir(exist_ok=True)
    database = packages.company_database(register, int(company))
    (target / "ZQ.zip").write_bytes(packages.zip_of({packages.DATABASE: database}))
    return b"OK"


def copy_tariff(register, _folder, company, tariff):
    return packages.tariff_copy(register, _tariff(company, tariff), SETTINGS["export_password"])


def report_status(register, _folder, company, tariff, filing):
    key = _tariff(company, tariff)
    if not register.rows("ZQ_S0_RESPONDENT_ID", respondent_id=key["respondent_id"]):
        raise Refused("no such company")
    return packages.status_reply(register, key if int(filing) == -1 else key | {"revision_id": int(filing)})


def acknowledge(register, _folder, company, tariff, filing):
    register.update("DOCKETS", {"acknowledged": True}, **Filing(int(company), int(tariff), int(filing)).key)
    return b"OK"


COMMANDS = {
    b"CustListNew": list_companies,
    b"SendZQdata": prepare_company_data,
    b"TariffCopy": copy_tariff,
    b"StatusRev": report_status,
    b"FieldRevStatusDone": acknowledge,
}
