#!/usr/bin/env python3
"""Writes a program's stepping source and its step table, from the
compiler's own view of the program (libclang, the build's flags).

    make_stepping_source.py --source programs/bisect_lookup/bisect_lookup.cpp \\
        --output bisect_lookup.cpp --table bisect_lookup.steps.json -- <compiler flags>

The stepping source is the program's with, before each statement of each
procedure the source defines (and in each loop test and each for loop's
step), a call `::console_step::at(point, &local...)` naming the point and
the addresses of the procedure's parameters and locals in scope there;
each procedure's body opens with a `::console_step::Entered` that counts
the calls in progress. Nothing is inserted but on the lines the statements
stand on, and a `#line` names the original file: reports, checks and the
debug information's lines are the program's own.

The table says what the page needs to show a pause (JSON):
  points      [{line, procedure, check, slots}]: the line about to run,
              the procedure's index, whether it is a checkIO statement, and
              the variables whose addresses the point passes, in order
  procedures  [{name, line}]
  variables   [{name, type, procedure}]: globals (procedure null, in the
              order of the module's table `console_step::globals`), then
              every parameter and local
  arrays      {variable: {pointers: [variable...], beside: [variable...]}}:
              the integers that index an array (or compute such an index),
              and the values taken from its elements
A type is {kind: int (bytes, signed) | bool | real | text | bounded_text |
view | array (length, stride, element) | pointer (stride, to) | record
(fields)}, with the byte offsets the page reads a value at.
"""
import argparse
import json
import os
import re
import subprocess
import sys

try:
    import clang.cindex as cindex
except ImportError:  # Debian's python3-clang-19, for an interpreter of another prefix
    sys.path.append("/usr/lib/python3/dist-packages")
    import clang.cindex as cindex

K = cindex.CursorKind
T = cindex.TypeKind

# The runtime's own names and the C++ library's are not the program's data.
FOREIGN_NAMESPACES = {"std", "console_runtime", "console_step"}

# The integer types, and whether each is signed (its size is the target's).
INTEGERS = {T.CHAR_S: True, T.SCHAR: True, T.UCHAR: False, T.CHAR_U: False, T.SHORT: True, T.USHORT: False,
            T.INT: True, T.UINT: False, T.LONG: True, T.ULONG: False, T.LONGLONG: True, T.ULONGLONG: False}


def qualified(cursor):
    parts = []
    while cursor is not None and cursor.kind != K.TRANSLATION_UNIT:
        parts.append(cursor.spelling)
        cursor = cursor.semantic_parent
    return "::" + "::".join(reversed(parts))


def namespaces_of(cursor):
    names = set()
    while cursor is not None and cursor.kind != K.TRANSLATION_UNIT:
        if cursor.kind == K.NAMESPACE:
            names.add(cursor.spelling)
        cursor = cursor.semantic_parent
    return names


def describe(type_):
    """The page's description of a value of `type_`."""
    type_ = type_.get_canonical()
    kind = type_.kind
    if kind == T.BOOL:
        return {"kind": "bool"}
    if kind in INTEGERS:
        return {"kind": "int", "bytes": type_.get_size(), "signed": INTEGERS[kind]}
    if kind == T.DOUBLE:
        return {"kind": "real"}
    if kind == T.ENUM:
        return {"kind": "int", "bytes": type_.get_size(), "signed": True}
    if kind == T.CONSTANTARRAY:
        element = type_.get_array_element_type()
        return {"kind": "array", "length": type_.get_array_size(), "stride": element.get_size(),
                "element": describe(element)}
    if kind in (T.POINTER, T.INCOMPLETEARRAY):
        to = type_.get_pointee() if kind == T.POINTER else type_.get_array_element_type()
        if to.get_canonical().kind == T.VOID:
            return {"kind": "opaque"}
        return {"kind": "pointer", "stride": to.get_size(), "to": describe(to)}
    if kind == T.LVALUEREFERENCE:
        return describe(type_.get_pointee())
    if kind == T.RECORD:
        return describe_record(type_)
    return {"kind": "opaque"}


def describe_record(type_):
    declaration = type_.get_declaration()
    name = re.sub(r"<.*", "", qualified(declaration))
    fields = {field.spelling: field for field in type_.get_fields()}
    offset = lambda field: type_.get_offset(field) // 8
    if name == "::console_runtime::Text":
        return {"kind": "text", "heap": offset("heap_"), "length": offset("length_"), "inPlace": offset("inPlace_")}
    if name == "::console_runtime::BoundedText":
        return {"kind": "bounded_text", "length": offset("length_"), "bytes": offset("bytes_")}
    if name == "::console_runtime::Real":
        return {"kind": "real", "at": offset("value_")}
    if re.fullmatch(r"::std(::__\w+)?::basic_string_view", name):
        data = next(f for f in fields.values() if f.type.get_canonical().kind == T.POINTER)
        size = next(f for f in fields.values() if f.type.get_canonical().kind in INTEGERS)
        return {"kind": "view", "data": offset(data.spelling), "size": offset(size.spelling)}
    described = [{"name": name, "offset": offset(name), "type": describe(field.type)} for name, field in fields.items()]
    if len(described) == 1 and described[0]["offset"] == 0:
        return described[0]["type"]  # a wrapper (a column of the book) shows as what it holds
    return {"kind": "record", "name": declaration.spelling, "fields": described}


class Program:
    def __init__(self, unit, path):
        self.unit = unit
        self.path = path
        with open(path, "rb") as source:
            self.text = source.read()
        self.insertions = []  # (offset, order, text)
        self.sequence = 0
        self.points = []
        self.procedures = []
        self.variables = []
        self.ids = {}  # a declaration's USR (or its place) -> variable index
        self.globals = []  # qualified names, in table order
        self.indexes = {}  # array variable -> set of index variables
        self.flows = {}  # variable -> variables its assigned values come from
        self.beside = {}  # array variable -> variables assigned its elements

    def ours(self, cursor):
        return cursor.location.file is not None and os.path.samefile(cursor.location.file.name, self.path)

    def insert(self, offset, text, end=False):
        self.sequence += 1
        self.insertions.append((offset, 0 if end else 1, -self.sequence if end else self.sequence, text))

    def variable(self, cursor, procedure):
        key = cursor.get_usr() or f"{cursor.location.file}:{cursor.location.offset}"
        if key not in self.ids:
            self.ids[key] = len(self.variables)
            self.variables.append({"name": cursor.spelling, "type": describe(cursor.type), "procedure": procedure})
            if procedure is None:
                self.globals.append(qualified(cursor))
        return self.ids[key]

    def after_semicolon(self, offset):
        """Where a statement whose extent ends at `offset` really ends: past
        its semicolon, which an expression's extent leaves out."""
        at = offset
        while at < len(self.text) and self.text[at:at + 1] in b" \t\r\n":
            at += 1
        return at + 1 if self.text[at:at + 1] == b";" else offset

    def end_of(self, statement):
        """Where a statement ends: an if or a loop where its last statement
        does, which may be an expression's, past the semicolon."""
        if statement.kind == K.COMPOUND_STMT:
            return statement.extent.end.offset
        if statement.kind in (K.IF_STMT, K.WHILE_STMT, K.FOR_STMT, K.CXX_FOR_RANGE_STMT):
            return self.end_of(list(statement.get_children())[-1])
        return self.after_semicolon(statement.extent.end.offset)

    def point(self, cursor, procedure, scope, check=False):
        number = len(self.points)
        self.points.append({"line": cursor.extent.start.line, "procedure": procedure, "check": check,
                            "slots": list(scope)})
        names = "".join(f", &{self.variables[v]['name']}" for v in scope)
        return f"::console_step::at({number}{names})"

    # The statements of a procedure.

    def statement(self, cursor, procedure, scope, wrap=False):
        """Instruments one statement; `scope` is the list of variables in
        scope before it, extended by what it declares. A statement that is
        the body of an if, else or loop gets braces of its own when its step
        needs a statement before it."""
        kind = cursor.kind
        start = cursor.extent.start.offset
        if kind == K.COMPOUND_STMT:
            inner = list(scope)
            for child in cursor.get_children():
                self.statement(child, procedure, inner)
            return
        if kind == K.NULL_STMT:
            return
        if wrap:
            self.insert(start, "{ ")
        if kind == K.IF_STMT:
            children = list(cursor.get_children())
            self.insert(start, self.point(cursor, procedure, scope) + "; ")
            for child in children[1:]:
                self.statement(child, procedure, list(scope), wrap=True)
        elif kind == K.WHILE_STMT:
            condition, body = list(cursor.get_children())[-2:]
            self.condition(condition, procedure, scope)
            self.statement(body, procedure, list(scope), wrap=True)
        elif kind == K.FOR_STMT:
            self.for_statement(cursor, procedure, scope)
        elif kind == K.CXX_FOR_RANGE_STMT:
            children = list(cursor.get_children())
            self.insert(start, self.point(cursor, procedure, scope) + "; ")
            inner = list(scope)
            self.declare(children[0], procedure, inner)
            self.statement(children[-1], procedure, inner, wrap=True)
        else:
            check = kind == K.CALL_EXPR and cursor.spelling == "checkIO"
            self.insert(start, self.point(cursor, procedure, scope, check) + "; ")
            if kind == K.DECL_STMT:
                for child in cursor.get_children():
                    if child.kind == K.VAR_DECL:
                        self.declare(child, procedure, scope)
        if wrap:
            self.insert(self.end_of(cursor), " }", end=True)

    def condition(self, expression, procedure, scope):
        self.insert(expression.extent.start.offset, "(" + self.point(expression, procedure, scope) + ", ")
        self.insert(expression.extent.end.offset, ")", end=True)

    def for_statement(self, cursor, procedure, scope):
        """for (init; test; step) body: a point before the init, in the test
        and in the step, each part told from the others by the semicolons
        and parentheses of the statement's own tokens."""
        tokens = list(cursor.get_tokens())
        depth, marks = 0, []
        for token in tokens:
            if token.spelling == "(":
                depth += 1
                if depth == 1:
                    marks.append(token.extent.end.offset)
            elif token.spelling == ")":
                if depth == 1:
                    marks.append(token.extent.start.offset)
                    break
                depth -= 1
            elif token.spelling == ";" and depth == 1:
                marks.append(token.extent.start.offset)
        open_at, first_semicolon, second_semicolon, close_at = marks
        inner = list(scope)
        for child in cursor.get_children():
            at = child.extent.start.offset
            if at < first_semicolon:
                self.insert(cursor.extent.start.offset, self.point(child, procedure, inner) + "; ")
                for declaration in child.get_children():
                    if declaration.kind == K.VAR_DECL:
                        self.declare(declaration, procedure, inner)
            elif at < second_semicolon or at < close_at:
                self.condition(child, procedure, inner)
            else:
                self.statement(child, procedure, list(inner), wrap=True)

    def declare(self, declaration, procedure, scope):
        new = self.variable(declaration, procedure)
        scope[:] = [v for v in scope if self.variables[v]["name"] != declaration.spelling] + [new]

    # The procedures, the globals, and how the variables index the arrays.

    def procedure(self, cursor):
        body = next((c for c in cursor.get_children() if c.kind == K.COMPOUND_STMT), None)
        if body is None:
            return
        number = len(self.procedures)
        self.procedures.append({"name": cursor.spelling, "line": cursor.extent.start.line})
        scope = []
        for parameter in cursor.get_arguments():
            self.declare(parameter, number, scope)
        self.insert(body.extent.start.offset + 1, " ::console_step::Entered console_step_entered;")
        self.statement(body, number, scope)

    def walk(self, cursor):
        for child in cursor.get_children():
            if not self.ours(child):
                continue
            if child.kind in (K.NAMESPACE, K.LINKAGE_SPEC):
                self.walk(child)
            elif child.kind == K.VAR_DECL:
                self.variable(child, None)
            elif child.kind == K.FUNCTION_DECL and child.is_definition():
                self.procedure(child)

    def referenced_globals(self, cursor):
        """Namespace-scope variables of other files the program's code names
        (the phone book's columns), added to the globals."""
        for node in cursor.walk_preorder():
            if node.kind != K.DECL_REF_EXPR or not self.ours(node):
                continue
            target = node.referenced
            if target is None or target.kind != K.VAR_DECL or self.ours(target):
                continue
            parent = target.semantic_parent
            if parent is None or parent.kind not in (K.NAMESPACE, K.TRANSLATION_UNIT):
                continue
            if namespaces_of(target) & FOREIGN_NAMESPACES or target.type.get_canonical().kind in INTEGERS:
                continue  # the runtime's, or a constant of the book's such as SIZE
            self.variable(target, None)

    def stripped(self, cursor):
        """An expression without the implicit conversions and parentheses around it."""
        while cursor.kind in (K.UNEXPOSED_EXPR, K.PAREN_EXPR) and len(list(cursor.get_children())) == 1:
            cursor = next(cursor.get_children())
        return cursor

    def id_of(self, cursor):
        """The variable an expression names, through casts and parentheses."""
        cursor = self.stripped(cursor)
        if cursor.kind == K.DECL_REF_EXPR and cursor.referenced is not None:
            key = cursor.referenced.get_usr() or \
                f"{cursor.referenced.location.file}:{cursor.referenced.location.offset}"
            return self.ids.get(key)
        return None

    def names_in(self, cursor):
        found = set()
        for node in cursor.walk_preorder():
            if node.kind == K.DECL_REF_EXPR and (v := self.id_of(node)) is not None:
                found.add(v)
        return found

    def subscript(self, node):
        """(array, index expression) of a[i], or of a column's operator[]."""
        children = list(node.get_children())
        if node.kind == K.ARRAY_SUBSCRIPT_EXPR and len(children) == 2:
            return children
        if node.kind == K.CALL_EXPR and node.spelling == "operator[]" and len(children) == 3:
            return [children[0], children[2]]  # the object, the operator, the index
        return None

    def assignment(self, node):
        """(target variable, value expression) of `a = value` or of a
        declaration with an initializer, else None."""
        children = list(node.get_children())
        if node.kind == K.VAR_DECL:
            target = self.id_of_declaration(node)
            return (target, children[-1]) if target is not None and children else None
        if node.kind != K.BINARY_OPERATOR or len(children) != 2:
            return None
        left_end = children[0].extent.end.offset
        operator = next((t for t in node.get_tokens() if t.extent.start.offset >= left_end), None)
        target = self.id_of(children[0])
        return (target, children[1]) if operator is not None and operator.spelling == "=" and target is not None else None

    def arrays(self):
        """For each array, the integers that index it (in a subscript of it,
        or in the value assigned to such an index) and the variables assigned
        one of its elements."""
        for node in self.unit.cursor.walk_preorder():
            if not self.ours(node):
                continue
            if (parts := self.subscript(node)) is not None and (array := self.id_of(parts[0])) is not None:
                self.indexes.setdefault(array, set()).update(self.integers(self.names_in(parts[1])))
            if (assigned := self.assignment(node)) is not None:
                target, value = assigned
                self.flows.setdefault(target, set()).update(self.integers(self.names_in(value)))
                element = self.subscript(self.stripped(value))
                if element is not None and (array := self.id_of(element[0])) is not None:
                    self.beside.setdefault(array, set()).add(target)
        result = {}
        for array, indexes in self.indexes.items():
            pointers = set(indexes)
            for index in indexes:
                pointers |= self.flows.get(index, set())
            beside = self.beside.get(array, set()) - pointers
            result[array] = {"pointers": sorted(pointers), "beside": sorted(beside)}
        return result

    def id_of_declaration(self, declaration):
        return self.ids.get(declaration.get_usr() or f"{declaration.location.file}:{declaration.location.offset}")

    def integers(self, variables):
        return {v for v in variables if self.variables[v]["type"]["kind"] == "int"}

    def instrumented(self, original_path):
        text = self.text
        pieces, at = [], 0
        for offset, _, _, insertion in sorted(self.insertions, key=lambda i: (i[0], i[1], i[2])):
            pieces.append(text[at:offset])
            pieces.append(insertion.encode())
            at = offset
        pieces.append(text[at:])
        head = b'#include "console_step.hpp"\n#line 1 "%s"\n' % original_path.encode()
        table = "".join(f"    &{name},\n" for name in self.globals)
        tail = ("\n// The program's globals, in the step table's order.\n"
                "const void* const console_step::globals[] = {\n" + table + "    nullptr,\n};\n")
        return head + b"".join(pieces) + tail.encode()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--table", required=True)
    parser.add_argument("--depfile", help="the headers the source includes, for the build to follow")
    parser.add_argument("--compiler", required=True, help="the compiler, whose resource folder libclang needs")
    parser.add_argument("flags", nargs="*")
    args = parser.parse_args()
    resource = subprocess.run([args.compiler, "-print-resource-dir"], stdout=subprocess.PIPE, text=True,
                              check=True).stdout.strip()
    index = cindex.Index.create()
    unit = index.parse(args.source, args=["-x", "c++", "-resource-dir", resource] + args.flags)
    errors = [d for d in unit.diagnostics if d.severity >= cindex.Diagnostic.Error]
    if errors:
        raise SystemExit("\n".join(str(d) for d in errors))
    program = Program(unit, args.source)
    program.walk(unit.cursor)
    program.referenced_globals(unit.cursor)
    arrays = program.arrays()
    with open(args.output, "wb") as out:
        out.write(program.instrumented(os.path.abspath(args.source)))
    table = {"source": os.path.basename(args.source), "points": program.points, "procedures": program.procedures,
             "variables": program.variables, "arrays": {str(k): v for k, v in sorted(arrays.items())}}
    with open(args.table, "w") as out:
        json.dump(table, out, indent=1)
    if args.depfile:
        headers = sorted({include.include.name for include in unit.get_includes()})
        with open(args.depfile, "w") as out:
            out.write(args.output.replace(" ", "\\ ") + ": " + " ".join(h.replace(" ", "\\ ") for h in headers) + "\n")


if __name__ == "__main__":
    main()
