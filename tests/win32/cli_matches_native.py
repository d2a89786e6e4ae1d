"""gridsend.exe under Wine writes every output format byte for byte as the native gridsend does.

usage: cli_matches_native.py WINE GRIDSEND_EXE NATIVE_GRIDSEND WORK_DIR FIXTURE...
"""
import filecmp
import os
import subprocess
import sys
import unittest

WINE, EXE, NATIVE, WORK = sys.argv[1:5]
FIXTURES = sys.argv[5:]
del sys.argv[1:]

TYPES = ["csv", "tab", "txt", "db3", "db2", "db", "xls", "wks", "wq1", "wrk"]


def run(command, output, fixture, file_type):
    result = subprocess.run(command + ["export", fixture, output, "--type", file_type,
                                       "--mixed-dates", "yes", "--no-progress"],
                            capture_output=True, text=True, timeout=120)
    return result.returncode, result.stderr


class SameFiles(unittest.TestCase):
    def test_every_format_of_every_fixture(self):
        self.assertTrue(os.access(NATIVE, os.X_OK), f"no native gridsend at {NATIVE}")
        os.makedirs(WORK, exist_ok=True)
        for fixture in FIXTURES:
            name = os.path.splitext(os.path.basename(fixture))[0]
            for file_type in TYPES:
                with self.subTest(fixture=name, type=file_type):
                    win = os.path.join(WORK, f"{name}_win32.{file_type}")
                    nat = os.path.join(WORK, f"{name}_native.{file_type}")
                    for f in (win, nat):
                        if os.path.exists(f):
                            os.remove(f)
                    wrc, werr = run([WINE, EXE], win, fixture, file_type)
                    nrc, nerr = run([NATIVE], nat, fixture, file_type)
                    self.assertEqual(nrc, 0, nerr)
                    # the same status and the same messages (the date question, answered)
                    self.assertEqual((wrc, werr), (nrc, nerr))
                    self.assertTrue(filecmp.cmp(win, nat, shallow=False),
                                    f"{win} differs from {nat}")


if __name__ == "__main__":
    unittest.main()
