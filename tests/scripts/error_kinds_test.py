#!/usr/bin/env python3
"""The check of caught faults' kinds, over small sources that it must pass and must refuse."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "error-kinds"

# Each a handler that leaves a program error, or a fault of the database's own files, to its fate.
PASSED = {
    "asks the kind": """
        try { Work(); } catch (const Error& error) {
            if (!error.IsForTheUser()) { throw; }
            Log(error.Text());
        }""",
    "compares the kind": """
        try { Work(); } catch (const Error& error) {
            if (error.kind == ErrorKind::Program) { throw; }
            Log(error.Text());
        }""",
    "rethrows as it came": """
        try { Work(); } catch (const Error&) {
            Undo();
            throw;
        }""",
    "throws the caught fault": """
        try { Work(); } catch (const zq::Error& error) {
            Undo();
            throw error;
        }""",
    "throws it in other words": """
        try { Work(); } catch (const Error& error) {
            throw error.Rephrased(QString("Section %1: %2").arg(number, error.Text()));
        }""",
    "throws a copy in other words": """
        try { Work(); } catch (const Error& error) {
            Error placed = error.Rephrased(AsPlaced(error.Text()));
            placed.subject = AsPlaced(error.subject);
            throw placed;
        }""",
    "catches the rest after Error": """
        try { Work(); } catch (const Error& error) {
            if (!error.IsForTheUser()) { throw; }
            Log(error.Text());
        } catch (const std::bad_alloc&) {
            Log("out of memory");
        } catch (const std::exception& fault) {
            Log(fault.what());
        }""",
    "keeps whatever it caught to throw it later": """
        try { Work(); } catch (...) {
            fault = std::current_exception();
        }""",
    "says why it goes on whatever the kind": """
        try { Work(); } catch (const Error& error) {
            // Whatever its kind: ending here would lose the user's text.
            Tell(error.Text());
        }""",
}

# Each a handler that gives a program error another fate than the global handler's.
REFUSED = {
    "logs and goes on": """
        try { Work(); } catch (const Error& error) {
            Log(error.Text());
        }""",
    "asks only in a comment": """
        try { Work(); } catch (const Error& error) {
            // if (!error.IsForTheUser()) throw;
            Log(error.Text());
        }""",
    "asks only in a text": """
        try { Work(); } catch (const Error& error) {
            Log("error.kind: " + error.Text());
        }""",
    "throws another error": """
        try { Work(); } catch (const Error& misfit) {
            throw Misread(misfit, table);
        }""",
    "throws a new error of a kind of its own": """
        try { Work(); } catch (const Error& error) {
            throw Error(ErrorKind::DatabaseFile, ErrorNumber::TableDamaged, error.Text());
        }""",
    "throws a copy that is not the fault's": """
        try { Work(); } catch (const Error& error) {
            Error damaged = Damaged(error);
            throw damaged;
        }""",
    "catches every exception and goes on": """
        try { Work(); } catch (const std::exception& fault) {
            Log(fault.what());
        }""",
    "catches anything and goes on": """
        try { Work(); } catch (...) {
            Log("failed");
        }""",
    "catches every exception after another kind of its own": """
        try { Work(); } catch (const std::bad_alloc&) { Log("out of memory"); } catch (const std::runtime_error& f) {
            Log(f.what());
        }""",
    "throws in the middle and goes on at the end": """
        try { Work(); } catch (const Error& error) {
            if (Fatal()) { throw; }
            Log(error.Text());
        }""",
}


def check(source):
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "sample.cpp"
        path.write_text("void Sample() {" + source + "\n}\n", encoding="utf-8")
        run = subprocess.run([sys.executable, CHECKER, path], capture_output=True, text=True)
        return run.returncode, run.stdout


class ErrorKinds(unittest.TestCase):
    def test_passes_a_handler_that_leaves_the_kind_its_fate(self):
        for name, source in PASSED.items():
            with self.subTest(name):
                self.assertEqual(check(source), (0, ""))

    def test_refuses_a_handler_that_changes_the_fate_of_a_program_error(self):
        for name, source in REFUSED.items():
            with self.subTest(name):
                code, told = check(source)
                self.assertEqual(code, 1)
                self.assertIn("sample.cpp:2: a catch of Error that ignores its kind", told)

    def test_passes_the_programs_own_sources(self):
        run = subprocess.run([sys.executable, CHECKER], capture_output=True, text=True)
        self.assertEqual((run.returncode, run.stdout), (0, ""))


if __name__ == "__main__":
    unittest.main()
