#!/usr/bin/env python3
"""Checks that the API documentation names only parameters that exist, and shows the includes a
program writes.

Runs Doxygen with the build's Doxyfile (XML only, into a temporary folder) and reads what it
made of every member, so documentation that a member group hands on to its other members is
checked where it lands:

- a function's @param/\\param names must be parameters of that function (and @tparam names
  its template parameters);
- an event member (zelkit::Event<Args...>) is documented with its arguments' names, as
  "KeyCode, Shift" or "(pDisp, URL)": there must be as many names as the event has arguments;
- every class page shows its header as a program includes it, <zelkit/FOLDER/FILE.h>.

With --threads it checks instead that every public class's description has its paragraph on
threads ("Threads: ..."): which objects may live in another thread, which calls block.

  check_doc_params.py [--threads] DOXYFILE

Prints each fault as FILE:LINE: MESSAGE and exits 1 when there is one.
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

NAME = r"[A-Za-z_]\w*"
# "KeyCode, Shift", "sOutputCode: the page", "KeyAscii (set it to 0 ...)": a leading list.
LEADING_LIST = re.compile(rf"^({NAME}(?:\s*,\s*{NAME})*)\s*(?:[:(].*)?\.?$", re.S)
# "... never raised (pDisp, URL, Frame)." : a list in parentheses anywhere.
PAREN_LIST = re.compile(rf"\(({NAME}(?:\s*,\s*{NAME})+)\)")


def text(node):
    return "".join(node.itertext()).strip() if node is not None else ""


def template_arguments(type_text):
    """The top-level arguments of the outermost <...> of `type_text`."""
    start = type_text.find("<")
    if start < 0:
        return None
    depth, current, args = 0, "", []
    for ch in type_text[start:]:
        if ch == "<":
            depth += 1
            if depth == 1:
                continue
        elif ch == ">":
            depth -= 1
            if depth == 0:
                break
        if ch == "," and depth == 1:
            args.append(current)
            current = ""
        else:
            current += ch
    if current.strip():
        args.append(current)
    return [a.strip() for a in args if a.strip()]


def documented_params(member, kind):
    names = []
    for plist in member.iter("parameterlist"):
        if plist.get("kind") != kind:
            continue
        for name in plist.iter("parametername"):
            names.append(text(name))
    return names


def event_argument_names(member):
    """The argument names an event member's documentation gives, or None."""
    for part in ("briefdescription", "detaileddescription"):
        doc = " ".join(text(member.find(part)).split())
        if not doc:
            continue
        m = LEADING_LIST.match(doc)
        if m and (" " not in m.group(1).replace(", ", ",")):
            return [n.strip() for n in m.group(1).split(",")]
        m = PAREN_LIST.search(doc)
        if m:
            return [n.strip() for n in m.group(1).split(",")]
    return None


def check(xml_dir):
    faults = []
    seen = set()
    for file_name in sorted(os.listdir(xml_dir)):
        if not file_name.endswith(".xml") or file_name in ("index.xml", "Doxyfile.xml"):
            continue
        root = ET.parse(os.path.join(xml_dir, file_name)).getroot()
        for member in root.iter("memberdef"):
            if member.get("id") in seen:
                continue
            seen.add(member.get("id"))
            location = member.find("location")
            where = ("%s:%s" % (location.get("file"), location.get("line"))
                     if location is not None else "?")
            name = text(member.find("qualifiedname")) or text(member.find("name"))
            kind = member.get("kind")
            params = [text(p.find("declname")) for p in member.findall("param")
                      if p.find("declname") is not None]
            tparams = [text(p.find("declname")) or text(p.find("type")).split()[-1]
                       for p in member.findall("templateparamlist/param")]
            for doc_name in documented_params(member, "param"):
                for one in doc_name.split(","):
                    one = one.strip()
                    if kind != "function":
                        faults.append(f"{where}: {name} documents a parameter '{one}' "
                                      "but is no function")
                    elif one not in params:
                        faults.append(f"{where}: {name} documents '{one}', which is not one of its "
                                      f"parameters ({', '.join(params) or 'none'})")
            for doc_name in documented_params(member, "templateparam"):
                if doc_name not in tparams:
                    faults.append(f"{where}: {name} documents the template parameter '{doc_name}', "
                                  f"which it does not have")
            type_text = text(member.find("type"))
            if kind == "variable" and re.match(r"^(zelkit::)?Event\s*<", type_text):
                args = template_arguments(type_text)
                names = event_argument_names(member)
                if names is not None and len(names) != len(args):
                    faults.append(f"{where}: the event {name} has {len(args)} argument(s) "
                                  f"({', '.join(args) or 'none'}) but is documented with "
                                  f"{len(names)}: {', '.join(names)}")
    # Every class page shows the include a program writes: <zelkit/FOLDER/FILE.h>.
    for file_name in sorted(os.listdir(xml_dir)):
        if not (file_name.startswith("class") or file_name.startswith("struct")):
            continue
        compound = ET.parse(os.path.join(xml_dir, file_name)).getroot().find("compounddef")
        for include in compound.findall("includes") if compound is not None else []:
            if not text(include).startswith("zelkit/"):
                faults.append(f"{text(compound.find('compoundname'))}: its page shows "
                              f"#include <{text(include)}>, not <zelkit/...>")
    return faults


def check_threads(xml_dir):
    faults = []
    compounds = []
    for file_name in sorted(os.listdir(xml_dir)):
        if file_name.startswith("class") or file_name.startswith("struct"):
            compound = ET.parse(os.path.join(xml_dir, file_name)).getroot().find("compounddef")
            if compound is not None:
                compounds.append(compound)
    classes = {text(c.find("compoundname")) for c in compounds}
    for compound in compounds:
        name = text(compound.find("compoundname"))
        if name.rsplit("::", 1)[0] in classes:
            continue  # a class inside a class: the outer one says it
        description = (text(compound.find("detaileddescription")) +
                       text(compound.find("briefdescription")))
        if "Threads:" not in description:
            location = compound.find("location")
            where = location.get("file") if location is not None else "?"
            faults.append(f"{where}: {name} has no paragraph on threads (\"Threads: ...\")")
    return faults


def main():
    args = sys.argv[1:]
    threads = args[:1] == ["--threads"]
    if threads:
        args = args[1:]
    if len(args) != 1:
        sys.exit(__doc__)
    doxyfile = args[0]
    with open(doxyfile) as f:
        settings = f.read()
    with tempfile.TemporaryDirectory() as out:
        overrides = (f"\nOUTPUT_DIRECTORY = {out}\nGENERATE_HTML = NO\nGENERATE_XML = YES\n"
                     "XML_PROGRAMLISTING = NO\nGENERATE_LATEX = NO\nHAVE_DOT = NO\nWARNINGS = NO\n"
                     "WARN_IF_UNDOCUMENTED = NO\nWARN_IF_DOC_ERROR = NO\nWARN_AS_ERROR = NO\n"
                     "QUIET = YES\n")
        subprocess.run(["doxygen", "-"], input=settings + overrides, text=True, check=True,
                       cwd=os.path.dirname(os.path.abspath(doxyfile)))
        faults = (check_threads if threads else check)(os.path.join(out, "xml"))
    for fault in sorted(faults):
        print(fault)
    if faults:
        what = "class(es) say nothing on threads" if threads else "fault(s) in the documentation"
        print(f"check_doc_params: {len(faults)} {what}", file=sys.stderr)
        sys.exit(1)
    ok = ("every public class has its paragraph on threads" if threads else
          "every documented parameter matches its signature, every page shows its <zelkit/...> "
          "include")
    print("check_doc_params: " + ok)


if __name__ == "__main__":
    main()
