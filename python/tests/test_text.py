import pytest

import zelkit


def test_a_seed_gives_the_same_variants_every_time():
    text = "{Hello|Hi|Good morning}, {world|everyone}!"
    first = zelkit.spin(text, 20, seed=42)
    assert zelkit.spin(text, 20, seed=42) == first
    assert zelkit.spin(text, 20, seed=43) != first
    assert all(v.endswith("!") and "{" not in v for v in first)
    assert len(set(zelkit.spin(text, 200))) > 1


def test_malformed_spin_text_raises():
    with pytest.raises(zelkit.InvalidArgumentError) as e:
        zelkit.spin("{a|b", 1)
    assert e.value.number == 5
    assert isinstance(e.value, zelkit.Error)


@pytest.mark.parametrize(
    "page, markers, options, items",
    [
        ("<ul><li>one</li><li>two</li></ul>", ("<ul>", "</ul>", "<li>", "</li>"), {}, ["one", "two"]),
        ("<UL><LI>Case</li></ul>", ("<ul>", "</ul>", "<li>", "</li>"), {}, ["Case"]),
        ("<ul><li>xy</li></ul>", ("<ul>", "</ul>", "<li>", "</li>"), {"add_chars": 1}, ["y"]),
        ("no area here", ("<ul>", "</ul>", "<li>", "</li>"), {}, []),
        ("<ul><li>é ünïcode</li></ul>", ("<ul>", "</ul>", "<li>", "</li>"), {}, ["é ünïcode"]),
    ],
)
def test_extract_walks_the_area_item_by_item(page, markers, options, items):
    assert zelkit.extract(page, *markers, **options) == items


def test_tags_read_and_an_unclosed_tag_raises():
    assert zelkit.read_tag("<a>1</a><b>two</b>", "B") == "two"
    assert zelkit.read_tag("<a>1</a>", "c") == ""
    with pytest.raises(zelkit.InvalidArgumentError):
        zelkit.read_tag("<a>1", "a")


def test_natural_order_and_dedupe():
    assert zelkit.natural_sort(["item10", "Item2", "item1", "b", "a"]) == ["a", "b", "item1", "Item2", "item10"]
    assert zelkit.natural_compare("x2", "x10") == -1
    assert zelkit.dedupe(["One", " one ", "two", "ONE", "Two"]) == ["One", "two"]
    big = [f"line {i % 1000}" for i in range(20000)]
    assert zelkit.dedupe(big) == [f"line {i}" for i in range(1000)]
