"""The example programs of examples/python run as they stand."""
import os
import pathlib
import subprocess
import sys

import pytest

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples" / "python"


@pytest.mark.parametrize(
    "program, args, expected",
    [
        ("spin_variants.py", ["2", "5"], None),
        ("sign_up.py", [], "browser: True\nbatch: Msg signed up as demo\nbatch: BatchComplete \n"),
        ("harvest_topics.py", ["2"], "compost: All about compost.\ncompost: More on compost.\n"),
    ],
)
def test_an_example_runs(program, args, expected):
    run = subprocess.run([sys.executable, str(EXAMPLES / program), *args], capture_output=True,
                         text=True, timeout=240, env=dict(os.environ))
    assert run.returncode == 0, run.stderr
    if program == "spin_variants.py":
        again = subprocess.run([sys.executable, str(EXAMPLES / program), *args],
                               capture_output=True, text=True, timeout=60)
        assert run.stdout == again.stdout and len(run.stdout.splitlines()) == 2
    else:
        assert expected in run.stdout
