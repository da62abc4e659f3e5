"""Zelkit for Python: the library's controls with Python's names and types."""
from os import PathLike
from typing import Any, BinaryIO, Callable, Dict, Iterator, List, Optional, Sequence, Union

_Path = Union[str, PathLike[str]]
Record = Dict[str, Any]

__version__: str

class Error(Exception):
    """An error of the library: `number` is its error number (5 invalid argument, 53 file not
    found, ...), `description` the number's description, `detail` what went wrong."""
    number: int
    description: str
    detail: str

class InvalidArgumentError(Error): ...
class OverflowError(Error): ...
class SubscriptOutOfRangeError(Error): ...
class DivisionByZeroError(Error): ...
class TypeMismatchError(Error): ...
class BadFileNameError(Error): ...
class FileNotFoundError(Error): ...
class PermissionDeniedError(Error): ...
class PathFileAccessError(Error): ...
class PathNotFoundError(Error): ...
class InvalidPropertyValueError(Error): ...

def extract(page: str, area_start: str, area_end: str, rule_start: str, rule_end: str, *,
            add_chars: int = 0, rule_in: bool = False) -> List[str]:
    """The items of `page` between the rule markers, inside the area between the area markers
    (markers match ignoring case; items keep the page's case)."""
def read_tag(text: str, name: str) -> str:
    """The text between the first <name> and the next </name>; "" when absent. An opening tag
    without its closing tag raises InvalidArgumentError."""
def spin(text: str, count: int = 1, *, seed: Optional[int] = None) -> List[str]:
    """`count` random variants of spin text ("{good|fine} day"); with `seed`, the same variants
    every time. Malformed spin text raises InvalidArgumentError."""
def natural_sort(items: Sequence[str]) -> List[str]:
    """The items in natural order (case ignored, digit runs by value), stable."""
def natural_compare(a: str, b: str) -> int:
    """-1, 0 or 1 as `a` comes before, with or after `b` in natural order."""
def dedupe(items: Sequence[str]) -> List[str]:
    """The items without later repeats (case and surrounding blanks ignored), order kept."""

class Settings:
    """A settings file: named values, one a line. Settings(path) loads the file (a missing file
    gives no settings)."""
    def __init__(self, path: Optional[_Path] = None) -> None: ...
    def load(self, path: _Path) -> None:
        """Replaces the settings by the file's."""
    def save(self, path: _Path) -> None:
        """Writes every setting; the old file is replaced only when complete."""
    def get(self, name: str) -> str:
        """The value of a setting, "" when it is not set."""
    def set(self, name: str, value: str) -> None:
        """Sets a setting; a line break in the name or value raises InvalidArgumentError."""
    def __getitem__(self, name: str) -> str: ...
    def __setitem__(self, name: str, value: str) -> None: ...
    def clear(self) -> None: ...

def ini_value(path: _Path, name: str) -> str:
    """The value of the first line of an INI file naming `name` (ignoring case)."""
def ini_section(path: _Path, begin: str, end: str) -> List[str]:
    """The lines of an INI file between the section `begin` and the section `end`."""
def read_list(path: _Path) -> List[str]:
    """The items of a list file (one a line, "##" for a comma)."""
def write_list(path: _Path, items: Sequence[str]) -> None:
    """Writes the items as a list file."""
def read_text(path: _Path) -> str:
    """A text file's text, each line ended by CR LF."""
def write_text(path: _Path, text: str) -> None:
    """Writes a text file in the library's file code page (UTF-8 by default)."""
def pack_project(folder: _Path, archive: _Path, *, second_extension: str = "",
                 delete_files: bool = False) -> None:
    """Packs the plain files of `folder` into a project archive."""
def unpack_project(archive: _Path, folder: _Path, *, second_extension: str = "") -> None:
    """Unpacks a project archive into `folder`; nothing is written on a damaged index."""

class Browser:
    """A web browser of the "lite" or "webengine" engine. Calls that load a page return once it
    has completed; a page that takes longer than `timeout` seconds raises Error. A context
    manager: leaving it frees the engine."""
    def __init__(self, engine: str = "lite", *, javascript: bool = True,
                 timeout: float = 30.0) -> None: ...
    def navigate(self, url: str) -> None:
        """Loads the address."""
    @property
    def url(self) -> str:
        """The current address."""
    @property
    def engine(self) -> str:
        """"lite" or "webengine"."""
    @property
    def source(self) -> str:
        """The page's source as the engine serialises it."""
    def links(self, *, exclude: Sequence[str] = ()) -> List[str]:
        """The page's links, absolute, without those containing any text of `exclude`."""
    def forms(self) -> List[List[Dict[str, Any]]]:
        """Every form as a list of its fields: dicts of name, type, value and checked."""
    def fill(self, form: int, name: str, value: str) -> None:
        """Sets the field `name` of form `form` (from 0)."""
    def click(self, form: int, name: str) -> None:
        """Clicks a field (a check box toggles), waiting for the page it loads, if any."""
    def submit(self, form: int = 0) -> None:
        """Submits the form through its first submit control and waits for the answer."""
    def close(self) -> None: ...
    def __enter__(self) -> "Browser": ...
    def __exit__(self, *args: Any) -> None: ...

def engines() -> List[str]:
    """The browser engines this installation offers."""
def fetch(url: str, *, timeout: float = 20.0, user_agent: str = "",
          progress: Optional[Callable[[int, int], None]] = None) -> str:
    """The page at `url` as text, decoded by its character set; `progress(done, total)`
    follows the bytes received (total 0 when unknown)."""
def fetch_to(url: str, file: Union[BinaryIO, int], *, timeout: float = 20.0,
             user_agent: str = "",
             progress: Optional[Callable[[int, int], None]] = None) -> None:
    """Writes the page at `url` as text, in the file code page, to `file` (a binary file object
    or a descriptor) from where it stands; on a failure none of the page stays in the file."""
def ftp_get(host: str, remote: str, local: _Path, *, port: int = 21, user: str = "anonymous",
            password: str = "", ascii: bool = False, tls: bool = False,
            progress: Optional[Callable[[int, int], None]] = None) -> str:
    """Downloads `remote` into `local`; `progress(done, total)` follows the bytes moved."""
def ftp_put(host: str, local: _Path, remote: str, *, port: int = 21, user: str = "anonymous",
            password: str = "", ascii: bool = False, tls: bool = False,
            progress: Optional[Callable[[int, int], None]] = None) -> str:
    """Uploads `local` as `remote`; `progress(done, total)` follows the bytes moved."""
def ftp_delete(host: str, remote: str, *, port: int = 21, user: str = "anonymous",
               password: str = "", tls: bool = False) -> str:
    """Deletes `remote`."""

class Harvester:
    """Harvests snippets from search result pages with an engine file."""
    def __init__(self, engine: _Path) -> None: ...
    def url(self, topic: str, page: int = 0, *, keyword: str = "", site: str = "") -> str:
        """The request URL for a topic and page (0 is the first)."""
    def harvest(self, topic: str, *, pages: int = 1, keyword: str = "", site: str = "",
                timeout: float = 20.0) -> List[str]:
        """Fetches pages 0 to pages - 1 of the topic and returns their cleaned snippets."""
    def harvest_pages(self, pages: Sequence[str]) -> List[str]:
        """The cleaned snippets of result pages given as text."""

def research(method: str, term: str, *, rules: Optional[Sequence[str]] = None,
             additional: str = "", site: str = "", from_term: bool = False,
             to_language: str = "", engine: str = "lite",
             pause_scale: float = 1.0) -> List[str]:
    """The cleaned descriptions of a term: "definitions", "second-page" and "translated" cut
    with `rules` (area start and end, rule start and end); "dog" and "dog-second" with fixed
    markers. Requests go to the hosts of research_settings()."""
def research_settings() -> Dict[str, str]:
    """search_base, meta_base, proxy_base and download_folder of research."""
def set_research_settings(*, search_base: Optional[str] = None, meta_base: Optional[str] = None,
                          proxy_base: Optional[str] = None,
                          download_folder: Optional[_Path] = None) -> None:
    """Changes where research sends its requests (scheme and host) or downloads."""

def run_batch(script: _Path, forms: _Path, *, on_event: Optional[Callable[[Record], None]] = None,
              engine: str = "lite", section: str = "", param1: str = "", param2: str = "",
              keep_going: bool = False, pause_scale: float = 1.0, page_timeout: float = 25.0,
              allow_files: bool = False) -> List[Record]:
    """Runs a batch script; every event is a record with the fields of `zelkit batch --json`.
    `on_event` gets each as it happens; a callback that raises ends the batch with it."""
def batch_events(script: _Path, forms: _Path, **options: Any) -> Iterator[Record]:
    """Runs a batch script (as run_batch) and yields its records in order."""
