"""Zelkit for Python: harvest text from web pages, clean it into snippets, spin text into
variants, fill in and submit web forms on scripted lists of sites, and move files over HTTP and
FTP, with the library's controls.

Everything here is the library's public API with Python's names and types. Calls that load
pages or transfer files release the GIL and run the library's event loop inside them, as they do
for C++ hosts; objects (a Browser, a Harvester, Settings) belong to the thread that made them,
which must be the thread that first used the module.
"""
from __future__ import annotations

from typing import Any, Dict, Iterator

from ._zelkit import (  # noqa: F401
    BadFileNameError,
    Browser,
    DivisionByZeroError,
    Error,
    FileNotFoundError,
    Harvester,
    InvalidArgumentError,
    InvalidPropertyValueError,
    OverflowError,
    PathFileAccessError,
    PathNotFoundError,
    PermissionDeniedError,
    Settings,
    SubscriptOutOfRangeError,
    TypeMismatchError,
    dedupe,
    engines,
    extract,
    fetch,
    fetch_to,
    ftp_delete,
    ftp_get,
    ftp_put,
    ini_section,
    ini_value,
    natural_compare,
    natural_sort,
    pack_project,
    read_list,
    read_tag,
    read_text,
    research,
    research_settings,
    run_batch,
    set_research_settings,
    spin,
    unpack_project,
    write_list,
    write_text,
)

__version__ = "0.1.0"


def batch_events(script, forms, **options: Any) -> Iterator[Dict[str, Any]]:
    """Runs a batch script (as run_batch) and yields its event records in order.

    The batch runs when the first record is asked for and the records come once it has ended;
    pass on_event to run_batch to see each as it happens.
    """
    yield from run_batch(script, forms, **options)


# The error classes named as Python's own stay out of `from zelkit import *`.
__all__ = [
    name
    for name in dir()
    if not name.startswith("_") and name not in ("FileNotFoundError", "OverflowError")
    and name not in ("annotations", "Any", "Dict", "Iterator")
]
