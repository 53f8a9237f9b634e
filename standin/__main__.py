"""A stand-in for ZEMB's server, for trying the programs out and for testing them."""

import argparse
import logging
import shutil
import sys
from datetime import datetime
from pathlib import Path

import packages
import register as register_module
import sample_data
import servers
from register import DECISIONS, Filing, Refused, Register, create_container
from server_folder import ServerFolder


def serve(folder, args):
    logging.basicConfig(filename=folder.log, level=logging.INFO, format="%(asctime)s %(message)s")
    servers.serve(folder, args)


def list_filings(folder, _):
    with Register(folder.register) as register:
        for row in register.docketed():
            received = "" if row["acknowledged"] else " (not yet fetched)"
            print(
                f"{row['respondent_id']:5} {row['tariff_id']:2} {row['revision_id']:3}  {row['ZEMB_docket']}"
                f"  {row['ZEMB_response']:11}  {row['revision_title']}{received}"
            )


def decide(folder, args):
    filing = Filing(args.company, args.tariff, args.filing)
    with Register(folder.register) as register:
        register.decide(filing, DECISIONS[args.command], args.section, args.option, args.comment)


def publish(folder, args):
    folder.publish(args.file, args.name or args.file.name, args.to, args.number, args.comment)


def correct(folder, args):
    archive = packages.zip_of({file.name: file.read_bytes() for file in args.files})
    (folder.corrections / f"ZQ_{args.number:06}_DBNEW.zip").write_bytes(archive)


def write_database(folder, args):
    args.folder.mkdir(parents=True, exist_ok=True)
    with Register(folder.register) as register, open(args.folder / packages.DATABASE, "xb") as file:
        file.write(packages.company_database(register, args.company))


def command_line():
    parser = argparse.ArgumentParser(prog="standin", description=__doc__)
    parser.add_argument(
        "--data",
        type=Path,
        default=Path(__file__).resolve().parent.parent / "build/run/server",
        help="the server's folder, which starts out with the sample data (default: that of scripts/run)",
    )
    parser.add_argument(
        "--time",
        type=datetime.fromisoformat,
        help="date every answer at this moment, or a second after the filing's last answer (default: now)",
    )
    commands = parser.add_subparsers(dest="command", required=True, metavar="COMMAND")

    def add_command(name, action, summary):
        command = commands.add_parser(name, help=summary, description=summary)
        command.set_defaults(action=action)
        return command.add_argument

    add = add_command("serve", serve, "answer HTTP and FTP on loopback; port 0 is any free one")
    add("--http-port", type=int, default=8642)
    add("--ftp-port", type=int, default=8621)
    add("--accept", action="store_true", help="accept every filing as it arrives")
    add("--refuse-passive", action="store_true", help="behave like a firewall that stops passive FTP")
    add("--drop-uploads", action="store_true", help="break off every upload after its first bytes")
    add("--trickle", action="store_true", help="send downloads a few bytes a second, like a line all but dead")
    add("--flood", metavar="NAME", help="send the file of this name without end, as a hostile server might")
    add("--flood-size", type=int, metavar="BYTES", help="the size that a flooded file claims (default: none)")
    add("--logon", nargs=2, metavar=("USER", "PASSWORD"), help="take this FTP log-on only, as a proxy would")

    add_command("list", list_filings, "list the docketed filings")

    for name in DECISIONS:
        add = add_command(name, decide, f"{name.replace('-', ' ')} a filing, or some of its sections")
        for number in ("company", "tariff", "filing"):
            add(number, type=int)
        add("--section", action="append", default=[], metavar="NUMBER", help="leaves the filing pending")
        add("--option", default="A", metavar="LETTER")
        add("--comment", default="")

    add = add_command("publish", publish, "offer a file as an update, with its .minisig if it has one")
    add("file", type=Path)
    add("--to", default="PROG DIR", help='"PROG DIR" (the default) or "DATA DIR"')
    add("--name", help="how the version table names it")
    add("--number", type=int, help="its update number (default: one more than before)")
    add("--comment", default="")

    add = add_command("correct", correct, "offer files as a corrected database")
    add("number", type=int)
    add("files", type=Path, nargs="+")

    add = add_command("database", write_database, "write a company's database into a folder that has none")
    add("company", type=int)
    add("folder", type=Path)
    return parser.parse_args()


def open_folder(path):
    folder = ServerFolder(path)
    if not folder.register.exists():
        draft = folder.register.with_suffix(".new")
        draft.write_bytes(create_container().serialize())
        with Register(draft) as register:
            sample_data.fill(register)
        shutil.move(draft, folder.register)
    return folder


def main():
    args = command_line()
    register_module.standing_time = args.time
    try:
        args.action(open_folder(args.data), args)
    except (Refused, OSError) as problem:
        sys.exit(f"standin: {problem}")


main()
