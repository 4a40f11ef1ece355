#!/usr/bin/env python3
"""mvops: the script machine's primitive operators, from the type rules.

Writes, for every operator of the basic types, its signature text and the
handler that serves it:
  src/script/lists/<family>_operators.sigs    text, a tab, the handler name
  src/script/<family>_operator_handlers.cpp   each handler, one line, as an
                                              instance of a handler template
Signatures whose instances are the same (same operand reads, computing
type and stored type) share one handler. Run it after changing a rule:
  tools/mvops/mvops.py            writes the files that changed
  tools/mvops/mvops.py --check    exit 1 when a file is not up to date
  tools/mvops/mvops.py --help
Files are written whole or not at all (a temporary file beside each,
renamed over it). Exit codes: 0 done, 1 a file stale (--check) or not
written, 2 wrong usage.
"""
import argparse
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))

TYPES = ['byte', 'sbyte', 'short', 'ushort', 'int', 'uint', 'long', 'ulong', 'flt', 'dbl']
INTS = TYPES[:8]
STORAGE = ['byte', 'short', 'int', 'long', 'flt', 'dbl']  # the operand forms of "&&", "||", "!", "++", "--"
WIDTH = {'bool': 1, 'byte': 1, 'sbyte': 1, 'short': 2, 'ushort': 2, 'int': 4, 'uint': 4, 'long': 8, 'ulong': 8,
         'flt': 4, 'dbl': 8}
SIGNED = {'sbyte', 'short', 'int', 'long'}
REAL = {'flt', 'dbl'}
CPP = {'bool': 'Bool', 'byte': 'U8', 'sbyte': 'I8', 'short': 'I16', 'ushort': 'U16', 'int': 'I32', 'uint': 'U32',
       'long': 'I64', 'ulong': 'U64', 'flt': 'Flt', 'dbl': 'Dbl'}
UNSIGNED_OF_WIDTH = {1: 'U8', 2: 'U16', 4: 'U32', 8: 'U64'}
TOKEN = {'Bool': 'b', 'U8': 'u8', 'I8': 's8', 'U16': 'u16', 'I16': 's16', 'U32': 'u32', 'I32': 's32', 'U64': 'u64',
         'I64': 's64', 'Flt': 'f32', 'Dbl': 'f64'}
COMPUTE_TOKEN = {'int': 'int', 'uint': 'uint', 'long': 'long', 'ulong': 'ulong', 'flt': 'flt', 'dbl': 'dbl',
                 'wide': 'wide', 'reciprocal': 'rcp'}
INTEGER_COMPUTE_WIDTH = {'int': 4, 'uint': 4, 'long': 8, 'ulong': 8}


# --- type rules ---------------------------------------------------------------------------------
def promoted(t):
    """8- and 16-bit types (and bool) take part as int."""
    return 'int' if WIDTH[t] < 4 else t


def integer_of(wide, signed):
    return ('long' if signed else 'ulong') if wide else ('int' if signed else 'uint')


def real_result(l, r):
    if 'dbl' in (l, r):
        return 'dbl'
    if 'flt' in (l, r):
        return 'flt'
    return None


def result_type(op, l, r):
    """The result type of a binary operator for its operand pair."""
    real = real_result(l, r)
    if op in ('*', '+'):
        return real or integer_of(8 in (WIDTH[l], WIDTH[r]), l in SIGNED and r in SIGNED)
    if op == '-':
        return real or ('long' if 8 in (WIDTH[l], WIDTH[r]) else 'int')
    if op in ('/', '%'):
        return real or integer_of(WIDTH[l] == 8, l in SIGNED and r in SIGNED)
    if op in ('<<', '>>'):
        return integer_of(WIDTH[l] == 8, l in SIGNED)
    if op in ('&', '^', '|'):
        return integer_of(8 in (WIDTH[l], WIDTH[r]), l in SIGNED and r in SIGNED)
    raise ValueError(op)


def compute_type(op, l, r):
    """The type a binary "*", "/", "%", "+", "-" or comparison computes in."""
    l, r = promoted(l), promoted(r)
    if l in REAL or r in REAL:
        if op == '/' and (l, r) == ('dbl', 'flt'):
            return 'reciprocal'
        integer = r if l in REAL else l
        if integer in ('uint', 'long', 'ulong'):
            return 'wide'
        return 'dbl' if 'dbl' in (l, r) else 'flt'
    for t in ('ulong', 'long', 'uint'):
        if t in (l, r):
            return t
    return 'int'


def read_type(t, compute):
    """How an operand is read: an integer as wide as an integer computation
    only gives its bits, so its signedness does not count."""
    if compute in INTEGER_COMPUTE_WIDTH and t not in REAL and WIDTH[t] == INTEGER_COMPUTE_WIDTH[compute]:
        return UNSIGNED_OF_WIDTH[WIDTH[t]]
    return CPP[t]


def stored_type(t):
    """An integer result is stored as its bits."""
    return CPP[t] if t in REAL else UNSIGNED_OF_WIDTH[WIDTH[t]]


# --- families ------------------------------------------------------------------------------------
class Family:
    def __init__(self, name, infos, title):
        self.name, self.infos, self.title = name, infos, title
        self.sigs = []        # (text, handler)
        self.handlers = {}    # handler name -> template instance, in first-use order

    def add(self, text, name, instance):
        known = self.handlers.setdefault(name, instance)
        assert known == instance, (name, known, instance)
        self.sigs.append((text, name))


def name_of(*parts):
    return '_'.join(parts)


ARITH = [('*', 'Mul', 'ARITH_MUL'), ('/', 'Div', 'ARITH_DIV'), ('%', 'Mod', 'ARITH_MOD'), ('+', 'Add', 'ARITH_ADD'),
         ('-', 'Sub', 'ARITH_SUB')]
COMPARE = [('==', 'Equal', 'COMPARE_EQ'), ('!=', 'NotEqual', 'COMPARE_NE'), ('<', 'Less', 'COMPARE_LT'),
           ('>', 'Greater', 'COMPARE_GT'), ('<=', 'LessEqual', 'COMPARE_LE'), ('>=', 'GreaterEqual', 'COMPARE_GE')]
BITWISE = [('&', 'BitAnd', 'BIT_AND'), ('^', 'BitXor', 'BIT_XOR'), ('|', 'BitOr', 'BIT_OR')]
SHIFTS = [('<<', 'Shl', 'true'), ('>>', 'Shr', 'false')]


def arith_family():
    f = Family('arith', 'ArithOperatorInfos', 'binary "*", "/", "%", "+" and "-"')
    for op, word, enum in ARITH:
        operands = INTS if op == '%' else TYPES
        for l in operands:
            for r in operands:
                res, c = result_type(op, l, r), compute_type(op, l, r)
                L, R, S = read_type(l, c), read_type(r, c), stored_type(res)
                f.add('%s operator%s(%s,%s)' % (res, op, l, r),
                      'Op' + name_of(word, COMPUTE_TOKEN[c], TOKEN[L], TOKEN[R], TOKEN[S]),
                      'ArithOperator<%s, %s, %s, COMPUTE_%s, %s>' % (enum, L, R, c.upper(), S))
    return f


def compare_family():
    f = Family('compare', 'CompareOperatorInfos', 'comparisons')
    for op, word, enum in COMPARE:
        for l in TYPES:
            for r in TYPES:
                c = compute_type(op, l, r)
                L, R = read_type(l, c), read_type(r, c)
                if op in ('==', '!=') and l == r and c == 'int':
                    L = R = UNSIGNED_OF_WIDTH[WIDTH[l]]  # equal values of one type: equal bits
                f.add('bool operator%s(%s,%s)' % (op, l, r), 'Op' + name_of(word, COMPUTE_TOKEN[c], TOKEN[L], TOKEN[R]),
                      'CompareOperator<%s, %s, %s, COMPUTE_%s>' % (enum, L, R, c.upper()))
    return f


def logic_family():
    f = Family('logic', 'LogicOperatorInfos', '"&&" and "||"')
    for op, word, first in (('&&', 'LogicAnd', 'true'), ('||', 'LogicOr', 'false')):
        for l in STORAGE:
            for r in STORAGE:
                L, R = stored_type(l), stored_type(r)
                f.add('bool operator%s(%s,%s)' % (op, l, r), 'Op' + name_of(word, TOKEN[L], TOKEN[R]),
                      'LogicOperator<%s, %s, %s>' % (first, L, R))
    return f


def bit_family():
    f = Family('bit', 'BitOperatorInfos', 'shifts and bitwise operators')
    for op, word, left in SHIFTS:
        for l in INTS:
            res = result_type(op, l, l)
            S = CPP[res]
            L = CPP[l]
            if op == '<<' and WIDTH[l] == WIDTH[res]:
                L = UNSIGNED_OF_WIDTH[WIDTH[l]]  # shifted left, its sign never shows
            for r in INTS:
                f.add('%s operator%s(%s,%s)' % (res, op, l, r), 'Op' + name_of(word, TOKEN[L], TOKEN[S]),
                      'ShiftOperator<%s, %s, %s>' % (left, L, S))
    for op, word, enum in BITWISE:
        for l in INTS:
            for r in INTS:
                res = result_type(op, l, r)
                S = CPP[res]
                L = UNSIGNED_OF_WIDTH[WIDTH[l]] if WIDTH[l] == WIDTH[res] else CPP[l]
                R = UNSIGNED_OF_WIDTH[WIDTH[r]] if WIDTH[r] == WIDTH[res] else CPP[r]
                f.add('%s operator%s(%s,%s)' % (res, op, l, r), 'Op' + name_of(word, TOKEN[L], TOKEN[R], TOKEN[S]),
                      'BitOperator<%s, %s, %s, %s>' % (enum, L, R, S))
    return f


def unary_family():
    f = Family('unary', 'UnaryOperatorInfos', 'unary operators and steps')
    for t in STORAGE:
        T = stored_type(t)
        f.add('bool operator!(%s)' % t, 'Op' + name_of('Not', TOKEN[T]), 'NotOperator<%s>' % T)
    for t in INTS:
        res = 'int' if WIDTH[t] <= 4 and t != 'uint' else t
        T = UNSIGNED_OF_WIDTH[WIDTH[t]] if WIDTH[t] == WIDTH[res] else CPP[t]
        f.add('%s operator~(%s)' % (res, t), 'Op' + name_of('Compl', TOKEN[T], TOKEN[CPP[res]]),
              'SignOperator<false, %s, %s>' % (T, CPP[res]))
    for t in TYPES:
        res = t if t in REAL else ('long' if WIDTH[t] == 8 else 'int')
        T = CPP[t] if t in REAL or WIDTH[t] != WIDTH[res] else UNSIGNED_OF_WIDTH[WIDTH[t]]
        f.add('%s operator-(%s)' % (res, t), 'Op' + name_of('Neg', TOKEN[T], TOKEN[CPP[res]]),
              'SignOperator<true, %s, %s>' % (T, CPP[res]))
    for op, word, up in (('++', 'Inc', 'true'), ('--', 'Dec', 'false')):
        for t in STORAGE:
            T = stored_type(t)
            f.add('void operator%s(%s)' % (op, t), 'Op' + name_of(word, TOKEN[T]), 'StepOperator<%s, %s>' % (up, T))
    return f


def assign_family():
    f = Family('assign', 'AssignOperatorInfos', '"="')
    for t in ['bool'] + TYPES:
        for v in (['bool'] if t == 'bool' else []) + TYPES:
            if v == 'bool' or (t not in REAL and t != 'bool' and v not in REAL and WIDTH[v] >= WIDTH[t]):
                T = V = UNSIGNED_OF_WIDTH[WIDTH[t]]  # a copy of the low bytes
            elif t == 'bool':
                T, V = 'Bool', (CPP[v] if v in REAL else UNSIGNED_OF_WIDTH[WIDTH[v]])
            elif t in REAL:
                T, V = CPP[t], CPP[v]
            elif v in REAL:
                # 32-bit intermediate for the narrow types and int, 64-bit for uint, long and ulong
                T = {'byte': 'U8', 'sbyte': 'U8', 'short': 'U16', 'ushort': 'U16', 'int': 'I32', 'uint': 'U32',
                     'long': 'U64', 'ulong': 'U64'}[t]
                V = CPP[v]
            else:
                T, V = UNSIGNED_OF_WIDTH[WIDTH[t]], CPP[v]  # a narrower value extends by its sign
            f.add('void operator=(%s,%s)' % (t, v), 'Op' + name_of('Assign', TOKEN[T], TOKEN[V]),
                  'AssignOperator<%s, %s>' % (T, V))
    return f


def arith_assign_family():
    f = Family('arith_assign', 'ArithAssignOperatorInfos', '"+=", "-=", "*=", "/=" and "%="')
    for op, word, enum in ARITH:
        values = INTS if op == '%' else TYPES
        for t in ['bool'] + values:
            for v in values:
                left = 'byte' if t == 'bool' else t
                c = compute_type(op, left, v)
                T = 'Bool' if t == 'bool' else read_type(t, c)
                V = read_type(v, c)
                f.add('void operator%s=(%s,%s)' % (op, t, v), 'Op' + name_of(word + 'Assign', COMPUTE_TOKEN[c], TOKEN[T],
                                                                              TOKEN[V]),
                      'ArithAssignOperator<%s, %s, %s, COMPUTE_%s>' % (enum, T, V, c.upper()))
    return f


def bit_assign_family():
    f = Family('bit_assign', 'BitAssignOperatorInfos', '"<<=", ">>=", "&=", "^=" and "|="')
    for op, word, left in SHIFTS:
        for t in ['bool'] + INTS:
            for v in INTS:
                f.add('void operator%s=(%s,%s)' % (op, t, v), 'Op' + name_of(word + 'Assign', TOKEN[CPP[t]]),
                      'ShiftAssignOperator<%s, %s>' % (left, CPP[t]))
    for op, word, enum in BITWISE:
        for t in ['bool'] + INTS:
            for v in INTS:
                f.add('void operator%s=(%s,%s)' % (op, t, v), 'Op' + name_of(word + 'Assign', TOKEN[CPP[t]], TOKEN[CPP[v]]),
                      'BitAssignOperator<%s, %s, %s>' % (enum, CPP[t], CPP[v]))
    return f


# (family, list file, handler file, header)
OUTPUTS = [
    (arith_family, 'arith', 'arith_operators.h'),
    (arith_assign_family, 'arith_assign', 'arith_operators.h'),
    (bit_family, 'bit', 'bit_operators.h'),
    (bit_assign_family, 'bit_assign', 'bit_operators.h'),
    (unary_family, 'unary', 'unary_operators.h'),
    (assign_family, 'assign', 'assign_operators.h'),
    (compare_family, 'compare', 'compare_operators.h'),
    (logic_family, 'logic', 'logic_operators.h'),
]

GENERATED = 'Generated by tools/mvops/mvops.py from the operator rules: edit the generator, not this file.'


def sigs_text(f):
    lines = ['# ' + GENERATED,
             '# The %s of the basic types: the signature text, a tab, the handler.' % f.title]
    for text, handler in sorted(f.sigs, key=lambda s: s[0].encode()):
        lines.append('%s\t%s' % (text, handler))
    return '\n'.join(lines) + '\n'


def handlers_text(f, header):
    macro = 'MV_%s_OPERATORS' % f.name.upper()
    lines = ['// ' + GENERATED,
             '// The handlers of the %s: %d signatures, %d handlers.' % (f.title, len(f.sigs), len(f.handlers)),
             '#include "script/%s"' % header, '', 'namespace MV {', '#define %s(X) \\' % macro]
    for name, instance in f.handlers.items():
        lines.append('  X(%s, %s) \\' % (name, instance))
    lines += ['', '%s(MV_OPERATOR_HANDLER)' % macro, '',
              'extern const OperatorHandlerInfo %s[] = {%s(MV_OPERATOR_INFO)};' % (f.infos, macro),
              'extern const Int %sElms = Int(sizeof(%s) / sizeof(%s[0]));' % (f.infos, f.infos, f.infos),
              '} // namespace MV']
    return '\n'.join(lines) + '\n'


def write_whole(path, text):
    """The file holds text, or it is unchanged and the reason is on standard error (False)."""
    temp = '%s.%d.tmp' % (path, os.getpid())
    try:
        with open(temp, 'w', encoding='ascii', newline='') as out:
            out.write(text)
        os.replace(temp, path)
        return True
    except OSError as e:
        print("mvops: can't write '%s': %s" % (path, e.strerror or e), file=sys.stderr)
        try:
            os.remove(temp)
        except OSError:
            pass
        return False


def main(argv):
    parser = argparse.ArgumentParser(prog='mvops.py', formatter_class=argparse.RawDescriptionHelpFormatter,
                                     description=__doc__)
    parser.add_argument('--check', action='store_true', help='write nothing; exit 1 when a file is not up to date')
    check = parser.parse_args(argv[1:]).check
    stale = []
    total_sigs = total_handlers = 0
    for make, stem, header in OUTPUTS:
        f = make()
        total_sigs += len(f.sigs)
        total_handlers += len(f.handlers)
        for path, text in ((os.path.join(ROOT, 'src', 'script', 'lists', stem + '_operators.sigs'), sigs_text(f)),
                           (os.path.join(ROOT, 'src', 'script', stem + '_operator_handlers.cpp'),
                            handlers_text(f, header))):
            try:
                with open(path, encoding='ascii', newline='') as old:
                    current = old.read()
            except FileNotFoundError:
                current = None
            if current == text:
                continue
            stale.append(os.path.relpath(path, ROOT))
            if not check and not write_whole(path, text):
                return 1
    if check and stale:
        for path in stale:
            print('mvops: %s is not what the rules give; run tools/mvops/mvops.py' % path, file=sys.stderr)
        return 1
    if not check:
        print('mvops: %d signatures, %d handlers; %d files written' % (total_sigs, total_handlers, len(stale)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
