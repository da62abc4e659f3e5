import pytest

import zelkit


def test_settings_round_trip(tmp_path):
    path = tmp_path / "app.cfg"
    s = zelkit.Settings()
    s["user"] = "ann"
    s.set("theme", "dark, blue")
    s.save(path)
    again = zelkit.Settings(path)
    assert again["user"] == "ann" and again.get("theme") == "dark, blue"
    assert again["missing"] == ""
    with pytest.raises(zelkit.InvalidArgumentError):
        again["bad"] = "two\nlines"


def test_list_and_text_files(tmp_path):
    items = ["a, with comma", "b", "ünï"]
    zelkit.write_list(tmp_path / "l.txt", items)
    assert zelkit.read_list(tmp_path / "l.txt") == items
    zelkit.write_text(tmp_path / "t.txt", "line one\r\nline two ü")
    assert (tmp_path / "t.txt").read_bytes() == "line one\r\nline two ü".encode()
    # Read back line by line, each line ended by CR LF.
    assert zelkit.read_text(tmp_path / "t.txt") == "line one\r\nline two ü\r\n"
    with pytest.raises(zelkit.Error):
        zelkit.read_list(tmp_path / "nope.txt")
    with pytest.raises(zelkit.Error):
        zelkit.write_list(tmp_path / "no-dir" / "l.txt", items)


def test_ini_values_and_sections(tmp_path):
    ini = tmp_path / "a.ini"
    ini.write_bytes(b"[one]\r\nname=first\r\ncolour=red\r\n[two]\r\nname=second\r\n")
    assert zelkit.ini_value(ini, "colour") == "red"
    assert zelkit.ini_section(ini, "[one]", "[two]") == ["name=first", "colour=red"]


def test_project_archives_round_trip(tmp_path):
    src = tmp_path / "src"
    src.mkdir()
    (src / "a.txt").write_bytes(b"alpha")
    (src / "b.bin").write_bytes(bytes(range(256)) * 10)
    zelkit.pack_project(src, tmp_path / "p.prj", second_extension="idx")
    out = tmp_path / "out"
    zelkit.unpack_project(tmp_path / "p.prj", out, second_extension="idx")
    assert (out / "a.txt").read_bytes() == b"alpha"
    assert (out / "b.bin").read_bytes() == bytes(range(256)) * 10
    with pytest.raises(zelkit.Error):
        zelkit.unpack_project(tmp_path / "missing.prj", out, second_extension="idx")
