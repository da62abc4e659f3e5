import threading

import pytest

import zelkit

ENGINES = ["lite"] + (["webengine"] if "webengine" in zelkit.engines() else [])


@pytest.mark.parametrize("engine", ENGINES)
def test_a_browser_reads_links_forms_and_submits(site, engine):
    with zelkit.Browser(engine, javascript=False) as b:
        assert b.engine == engine
        b.navigate(site.base + "/links.html")
        assert b.links() == [site.base + "/a", site.base + "/b?x=1", "http://example.test/c"]
        assert b.links(exclude=["example.test", "/a"]) == [site.base + "/b?x=1"]
        b.navigate(site.base + "/signup.html")
        forms = b.forms()
        assert len(forms) == 2
        names = [f["name"] for f in forms[1]]
        assert names[:4] == ["token", "user", "email", "pass"]
        assert forms[1][0] == {"name": "token", "type": "hidden", "value": "club-2024", "checked": False}
        b.fill(1, "user", "ann")
        b.click(1, "terms")
        assert [f["checked"] for f in b.forms()[1] if f["name"] == "terms"] == [True]
        b.submit(1)
        assert "Welcome, <b>ann</b>!" in b.source
        assert b.url == site.base + "/register"


def test_browser_errors_are_library_errors(site):
    with zelkit.Browser() as b:
        with pytest.raises(zelkit.Error):
            b.forms()  # no page yet
        b.navigate(site.base + "/signup.html")
        with pytest.raises(zelkit.SubscriptOutOfRangeError):
            b.fill(7, "user", "x")
        with pytest.raises(zelkit.InvalidArgumentError):
            b.fill(1, "nosuch", "x")
    with pytest.raises(zelkit.InvalidArgumentError):
        zelkit.Browser("nosuch-engine")


def test_fetch_to_writes_the_pages_text_from_where_the_file_stands(site, tmp_path):
    text = zelkit.fetch(site.base + "/signup.html")
    path = tmp_path / "page.html"
    with open(path, "wb") as f:
        f.write(b"kept\n")
        zelkit.fetch_to(site.base + "/signup.html", f)
        f.write(b"end")
        with pytest.raises(zelkit.Error):
            zelkit.fetch_to("http://127.0.0.1:1/closed", f)
    assert path.read_bytes() == b"kept\n" + text.encode("utf-8") + b"end"


def test_fetch_and_harvest(site, engine_file):
    seen = []
    page = zelkit.fetch(site.base + "/signup.html", progress=lambda d, t: seen.append((d, t)))
    assert "Join the garden club" in page
    assert seen and seen[-1][0] == seen[-1][1] > 0
    with pytest.raises(zelkit.Error):
        zelkit.fetch("http://127.0.0.1:1/closed")
    h = zelkit.Harvester(engine_file)
    assert h.url("herb garden") == site.base + '/s?q="herb garden"'
    snippets = h.harvest("herbs")
    assert len(snippets) == 2 and any("herbs" in s for s in snippets)
    page = zelkit.fetch(h.url("roses"))
    assert h.harvest_pages([page]) == zelkit.Harvester(engine_file).harvest("roses")
    with pytest.raises(zelkit.Error):
        zelkit.Harvester(engine_file.parent / "missing.engine")


def test_ftp_transfers_with_progress(tmp_path, ftp_server):
    port, home = ftp_server
    data = bytes(range(256)) * 4096
    (tmp_path / "up.bin").write_bytes(data)
    seen = []
    zelkit.ftp_put("127.0.0.1", tmp_path / "up.bin", "/up.bin", port=port, user="user",
                   password="secret", progress=lambda done, total: seen.append((done, total)))
    assert (home / "up.bin").read_bytes() == data
    assert seen and seen[-1][0] == len(data)
    assert all(a[0] <= b[0] for a, b in zip(seen, seen[1:]))
    zelkit.ftp_get("127.0.0.1", "/up.bin", tmp_path / "down.bin", port=port, user="user",
                   password="secret")
    assert (tmp_path / "down.bin").read_bytes() == data
    with pytest.raises(zelkit.Error) as e:
        zelkit.ftp_get("127.0.0.1", "/up.bin", tmp_path / "x", port=port, user="user",
                       password="wrong")
    assert "wrong" not in str(e.value)
    zelkit.ftp_delete("127.0.0.1", "/up.bin", port=port, user="user", password="secret")
    assert not (home / "up.bin").exists()


def test_a_callback_that_raises_ends_the_call(tmp_path, ftp_server):
    port, _ = ftp_server
    (tmp_path / "up.bin").write_bytes(b"x" * 100000)

    def progress(done, total):
        raise KeyError("stop here")

    with pytest.raises(KeyError, match="stop here"):
        zelkit.ftp_put("127.0.0.1", tmp_path / "up.bin", "/up.bin", port=port, user="user",
                       password="secret", progress=progress)


def test_long_calls_release_the_gil(site):
    # The site answers from a Python thread: a call that held the GIL would wait forever.
    done = []
    t = threading.Thread(target=lambda: done.append(zelkit.fetch(site.base + "/signup.html")))
    t.start()
    t.join(60)
    assert done and "garden" in done[0]


def test_research_asks_the_hosts_of_the_settings(site):
    before = zelkit.research_settings()
    try:
        zelkit.set_research_settings(search_base=site.base, meta_base=site.base)
        assert zelkit.research_settings()["search_base"] == site.base
        items = zelkit.research("definitions", "roses", rules=["<ol>", "</ol>", "<li>", "</li>"],
                                pause_scale=0.01)
        assert any("classic choice" in item for item in items)
        with pytest.raises(zelkit.InvalidArgumentError):
            zelkit.set_research_settings(search_base="ftp://nope/x")
        with pytest.raises(ValueError):
            zelkit.research("definitions", "roses")
    finally:
        zelkit.set_research_settings(search_base=before["search_base"],
                                     meta_base=before["meta_base"])
