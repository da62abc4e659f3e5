import pytest

import zelkit
from conftest import EXAMPLES


def run(site, **options):
    return zelkit.run_batch(EXAMPLES / "batch" / "signup.batch", EXAMPLES / "batch",
                            section="signup", param1=site.base, param2="demo",
                            pause_scale=0.01, **options)


def test_the_batch_runs_and_reports_every_event(site):
    seen = []
    records = run(site, on_event=seen.append)
    assert records == seen
    names = [r["event"] for r in records]
    assert names[0] == "BatchStarted" and names[-1] == "BatchComplete"
    assert all(set(r) >= {"event", "line", "address"} for r in records)
    extracted = [r for r in records if r["event"] == "TextExtractedComplete"]
    assert extracted and extracted[0]["text"] == "demo" and extracted[0]["matches"]
    msgs = [r["text"] for r in records if r["event"] == "Msg"]
    assert msgs == ["signed up as demo"]
    assert records[0]["line"] is None and records[0]["address"] is None
    assert isinstance(msgs and [r for r in records if r["event"] == "Msg"][0]["line"], int)
    assert list(zelkit.batch_events(EXAMPLES / "batch" / "signup.batch", EXAMPLES / "batch",
                                    section="signup", param1=site.base, param2="demo",
                                    pause_scale=0.01)) == records


def test_a_raising_handler_ends_the_batch_with_its_exception(site):
    def handler(record):
        if record["event"] == "NavigatingFirstUrlOfBatch":
            raise RuntimeError("enough")

    with pytest.raises(RuntimeError, match="enough"):
        run(site, on_event=handler)
    assert site.requests <= 1


def test_bad_arguments(site, tmp_path):
    with pytest.raises(ValueError):
        zelkit.run_batch(EXAMPLES / "batch" / "signup.batch", EXAMPLES / "batch", pause_scale=0)
