"""A Dask cluster of four worker processes harvests topics through the package: the gathered
records equal one process's run, also when a worker is killed in the middle of it."""
import os
import signal
import time

import pytest

import zelkit
from conftest import Site

distributed = pytest.importorskip("distributed")


def harvest_topic(engine, topic):
    import zelkit

    return [{"topic": topic, "snippet": s} for s in zelkit.Harvester(engine).harvest(topic)]


def records_of(results):
    return sorted((r["topic"], r["snippet"]) for rs in results for r in rs)


@pytest.fixture
def slow_site():
    s = Site(delay_ms=50)
    yield s
    s.close()


def test_a_dask_cluster_harvests_as_one_process(tmp_path, slow_site):
    engine = tmp_path / "site.engine"
    engine.write_bytes(
        ("///BASICURL///%s/s?q=#KEYWORD#\r\n///PAGEMUSTCONTAIN///Results\r\n"
         "///INICIOAREA///<ol>\r\n///FINAREA///</ol>\r\n///INICIOREGLA///<li>\r\n"
         "///FINREGLA///</li>\r\n" % slow_site.base).encode())
    topics = [f"topic {i}" for i in range(40)]
    one = records_of([harvest_topic(str(engine), t) for t in topics])
    assert len(one) == 80

    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True,
                                  dashboard_address=None, host="127.0.0.1") as cluster, \
            distributed.Client(cluster) as client:
        futures = client.map(harvest_topic, [str(engine)] * len(topics), topics, pure=False)
        assert records_of(client.gather(futures)) == one

        # Again, killing one worker once a few topics are done: its tasks run elsewhere.
        futures = client.map(harvest_topic, [str(engine)] * len(topics), topics, pure=False)
        deadline = time.monotonic() + 60
        while sum(f.done() for f in futures) < 4 and time.monotonic() < deadline:
            time.sleep(0.01)
        pids = client.run(os.getpid)
        victim = sorted(pids.values())[0]
        os.kill(victim, signal.SIGKILL)
        assert records_of(client.gather(futures)) == one
