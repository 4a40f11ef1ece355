#!/usr/bin/env python3
"""The expected results of the script machine's primitive operators.

An oracle written apart from the machine: the signature set, the computing
type of each pair and every conversion are taken from the operator rules as
stated for the language, and every real result is computed exactly with
fractions and rounded here (ties to even, subnormals, overflow), never by
this machine's floating-point unit. The rows that the rules give as worked
examples are checked first: a disagreement stops the generation.

  operator_oracle.py <output file>

Output, little-endian: "MVOP", u32 block count; per signature a block:
u16 text length, the text, u8 shape (1 step, 2 operand into result,
3 value into target, 4 binary), u8 width of the place written, u8 widths of
the first and second read operand, u32 case count; per case: u64 first
operand (the target's bits before, for shapes 1 and 3), u64 second operand,
u8 outcome (0 exact bytes, 1 any flt NaN, 2 any dbl NaN, 3 fault: nothing
written), u64 expected bits of the written place.
"""
import random
import struct
import sys
from fractions import Fraction

# --- types -------------------------------------------------------------------------------------------
WIDTH = dict(bool=1, byte=1, sbyte=1, short=2, ushort=2, int=4, uint=4, long=8, ulong=8, flt=4, dbl=8)
SIGNED = {'sbyte', 'short', 'int', 'long'}
NUMERIC = ['byte', 'sbyte', 'short', 'ushort', 'int', 'uint', 'long', 'ulong', 'flt', 'dbl']
INTEGERS = NUMERIC[:8]
STORAGE_FORMS = ['byte', 'short', 'int', 'long', 'flt', 'dbl']
FORMAT = {'flt': (24, -126, 127), 'dbl': (53, -1022, 1023)}  # precision, lowest and highest normal exponent


class Fault(Exception):
    pass


# --- reals: NaN, signed infinities, or an exact fraction with the sign of its zero ---------------------
class Real:
    def __init__(self, kind, value=Fraction(0), negative=False):
        self.kind, self.value, self.negative = kind, value, negative  # kind: 'nan', 'inf', 'fin'

    @staticmethod
    def of(fraction, negative_zero=False):
        return Real('fin', Fraction(fraction), fraction < 0 or (fraction == 0 and negative_zero))

    def is_zero(self):
        return self.kind == 'fin' and self.value == 0


NAN = Real('nan')


def floor_log2(a):
    e = a.numerator.bit_length() - a.denominator.bit_length()
    while Fraction(2) ** e > a:
        e -= 1
    while Fraction(2) ** (e + 1) <= a:
        e += 1
    return e


def round_to(x, fmt):
    """x rounded to the nearest value of the format, ties to even."""
    if x.kind != 'fin' or x.value == 0:
        return x
    p, emin, emax = FORMAT[fmt]
    a = abs(x.value)
    quantum = Fraction(2) ** (max(floor_log2(a), emin) - p + 1)
    n, rest = divmod(a, quantum)
    n = int(n)
    if rest * 2 > quantum or (rest * 2 == quantum and n % 2 == 1):
        n += 1
    r = n * quantum
    if r >= Fraction(2) ** (emax + 1):
        return Real('inf', negative=x.negative)
    return Real('fin', -r if x.negative else r, x.negative)


def decode(bits, fmt):
    p, emin, emax = FORMAT[fmt]
    width = 32 if fmt == 'flt' else 64
    frac_bits = p - 1
    negative = bool(bits >> (width - 1))
    biased = (bits >> frac_bits) & ((1 << (width - 1 - frac_bits)) - 1)
    frac = bits & ((1 << frac_bits) - 1)
    if biased == (1 << (width - 1 - frac_bits)) - 1:
        return Real('inf', negative=negative) if frac == 0 else NAN
    if biased == 0:
        m = Fraction(frac) * Fraction(2) ** (emin - frac_bits)
    else:
        m = Fraction(frac + (1 << frac_bits)) * Fraction(2) ** (biased - emax - frac_bits)
    return Real('fin', -m if negative else m, negative)


def encode(x, fmt):
    p, emin, emax = FORMAT[fmt]
    width = 32 if fmt == 'flt' else 64
    frac_bits = p - 1
    sign = 1 << (width - 1)
    exp_all = (1 << (width - 1 - frac_bits)) - 1
    if x.kind == 'nan':
        raise ValueError('a NaN has no single encoding')
    s = sign if x.negative else 0
    if x.kind == 'inf':
        return s | (exp_all << frac_bits)
    a = abs(x.value)
    if a == 0:
        return s
    e = floor_log2(a)
    if e < emin:
        m = a / Fraction(2) ** (emin - frac_bits)
        assert m.denominator == 1
        return s | int(m)
    m = a / Fraction(2) ** (e - frac_bits)
    assert m.denominator == 1 and e <= emax
    return s | ((e + emax) << frac_bits) | (int(m) - (1 << frac_bits))


def neg(x):
    if x.kind == 'nan':
        return x
    return Real(x.kind, -x.value, not x.negative)


def add(x, y):
    if x.kind == 'nan' or y.kind == 'nan':
        return NAN
    if x.kind == 'inf' or y.kind == 'inf':
        if x.kind == 'inf' and y.kind == 'inf' and x.negative != y.negative:
            return NAN
        return x if x.kind == 'inf' else y
    s = x.value + y.value
    if s == 0:
        return Real('fin', Fraction(0), x.negative and y.negative and x.is_zero() and y.is_zero())
    return Real.of(s)


def mul(x, y):
    if x.kind == 'nan' or y.kind == 'nan':
        return NAN
    negative = x.negative != y.negative
    if x.kind == 'inf' or y.kind == 'inf':
        if x.is_zero() or y.is_zero():
            return NAN
        return Real('inf', negative=negative)
    return Real('fin', x.value * y.value, negative)


def div(x, y):
    if x.kind == 'nan' or y.kind == 'nan':
        return NAN
    negative = x.negative != y.negative
    if x.kind == 'inf':
        return NAN if y.kind == 'inf' else Real('inf', negative=negative)
    if y.kind == 'inf':
        return Real('fin', Fraction(0), negative)
    if y.value == 0:
        return NAN if x.value == 0 else Real('inf', negative=negative)
    return Real('fin', x.value / y.value, negative)


def real_op(op, x, y):
    return {'+': lambda: add(x, y), '-': lambda: add(x, neg(y)), '*': lambda: mul(x, y), '/': lambda: div(x, y)}[op]()


def compare_reals(x, y):
    """-1, 0, 1, or None when unordered."""
    if x.kind == 'nan' or y.kind == 'nan':
        return None
    def key(v):
        if v.kind == 'inf':
            return (1 if not v.negative else -1, 0)
        return (0, v.value)
    kx, ky = key(x), key(y)
    return (kx > ky) - (kx < ky)


def truthy(x):
    return x.kind != 'fin' or x.value != 0


def truncate(x, bits):
    """Toward zero into a signed intermediate of that many bits; the most
    negative value for a NaN, an infinity or a value out of its range."""
    low = -(1 << (bits - 1))
    if x.kind != 'fin':
        return low
    t = int(x.value)  # int() of a Fraction truncates toward zero
    return t if low <= t < -low else low


# --- values of the operand types -----------------------------------------------------------------------
def value_of(t, bits):
    """An integer type's mathematical value, or a Real."""
    if t in ('flt', 'dbl'):
        return decode(bits, t)
    w = WIDTH[t] * 8
    bits &= (1 << w) - 1
    if t in SIGNED and bits >> (w - 1):
        return bits - (1 << w)
    return bits


def to_real(t, v):
    return v if t in ('flt', 'dbl') else Real.of(v)


def wrap(v, bits):
    return v & ((1 << bits) - 1)


# Computing types of a pair, as the rule table gives them (rows: left, columns: right).
SMALL = ('byte', 'sbyte', 'short', 'ushort', 'int')
COLUMN = {t: ('small' if t in SMALL else t) for t in NUMERIC}
TABLE = {
    'small': dict(small='int', uint='uint', long='long', ulong='ulong', flt='flt', dbl='dbl'),
    'uint': dict(small='uint', uint='uint', long='long', ulong='ulong', flt='wide', dbl='wide'),
    'long': dict(small='long', uint='long', long='long', ulong='ulong', flt='wide', dbl='wide'),
    'ulong': dict(small='ulong', uint='ulong', long='ulong', ulong='ulong', flt='wide', dbl='wide'),
    'flt': dict(small='flt', uint='wide', long='wide', ulong='wide', flt='flt', dbl='dbl'),
    'dbl': dict(small='dbl', uint='wide', long='wide', ulong='wide', flt='dbl', dbl='dbl'),
}


def computing(l, r):
    return TABLE[COLUMN[l]][COLUMN[r]]


INT_CT = dict(int=(32, True), uint=(32, False), long=(64, True), ulong=(64, False))


def in_integer_ct(ct, t, v):
    bits, signed = INT_CT[ct]
    v = wrap(v, bits)
    return v - (1 << bits) if signed and v >> (bits - 1) else v


def wide_operand(t, v):
    """The exact value of each side of a wide computation; a ulong rounds to dbl."""
    if t == 'ulong':
        return round_to(Real.of(v), 'dbl')
    return to_real(t, v)


def arith(op, l, lv, r, rv, ct):
    """The computed value: an integer (of the computing type) or a Real already rounded."""
    if ct in INT_CT:
        a, b = in_integer_ct(ct, l, lv), in_integer_ct(ct, r, rv)
        bits, signed = INT_CT[ct]
        if op in ('/', '%'):
            if b == 0:
                raise Fault()
            if signed and bits == 32 and a == -(1 << 31) and b == -1:
                raise Fault()
            q = abs(a) // abs(b)
            if (a < 0) != (b < 0):
                q = -q
            exact = q if op == '/' else a - b * q
        else:
            exact = {'+': a + b, '-': a - b, '*': a * b}[op]
        return in_integer_ct(ct, None, exact)  # the computing type's width holds the value
    if ct == 'flt':
        x = round_to(to_real(l, lv), 'flt')
        y = round_to(to_real(r, rv), 'flt')
        return round_to(real_op(op, x, y), 'flt')
    if ct == 'dbl':
        if op == '/' and (l, r) == ('dbl', 'flt'):
            reciprocal = round_to(div(Real.of(1), rv), 'flt')
            return round_to(mul(lv, reciprocal), 'dbl')
        return round_to(real_op(op, to_real(l, lv), to_real(r, rv)), 'dbl')
    assert ct == 'wide'
    return round_to(real_op(op, wide_operand(l, lv), wide_operand(r, rv)), 'dbl')


def store(t, v):
    """A computed value into a place of type t: (outcome, bits)."""
    if t == 'bool':
        return 0, int(truthy(v) if isinstance(v, Real) else v != 0)
    if t in ('flt', 'dbl'):
        x = round_to(v if isinstance(v, Real) else Real.of(v), t)
        if x.kind == 'nan':
            return (1 if t == 'flt' else 2), 0
        return 0, encode(x, t)
    if isinstance(v, Real):
        v = truncate(v, 64 if t in ('uint', 'long', 'ulong') else 32)
    return 0, wrap(v, WIDTH[t] * 8)


def shift(op, value, value_signed, bits, count):
    count &= 0xFF
    if bits == 32:
        count &= 31
    elif count >= 64:
        return -1 if op == '>>' and value_signed and value < 0 else 0
    if op == '<<':
        return wrap(value << count, bits)
    return value >> count if value_signed else wrap(value, bits) >> count


# --- signatures ------------------------------------------------------------------------------------------
def int_result(wide, signed):
    return ('long' if signed else 'ulong') if wide else ('int' if signed else 'uint')


def binary_result(op, l, r):
    if op not in ('<<', '>>', '&', '^', '|'):
        if 'dbl' in (l, r):
            return 'dbl'
        if 'flt' in (l, r):
            return 'flt'
    wide_l, wide_r = WIDTH[l] == 8, WIDTH[r] == 8
    both_signed = l in SIGNED and r in SIGNED
    if op in ('*', '+', '&', '^', '|'):
        return int_result(wide_l or wide_r, both_signed)
    if op == '-':
        return 'long' if wide_l or wide_r else 'int'
    if op in ('/', '%'):
        return int_result(wide_l, both_signed)
    return int_result(wide_l, l in SIGNED)  # shifts


class Sig:
    def __init__(self, text, shape, written, first, second, evaluate, values):
        self.text, self.shape, self.written, self.first, self.second = text, shape, written, first, second
        self.evaluate, self.values = evaluate, values  # values: (first types, second type) for choosing cases


def signatures():
    sigs = []
    for op in ('*', '/', '%', '+', '-'):
        types = INTEGERS if op == '%' else NUMERIC
        for l in types:
            for r in types:
                res = binary_result(op, l, r)
                def ev(a, b, op=op, l=l, r=r, res=res):
                    return store(res, arith(op, l, value_of(l, a), r, value_of(r, b), computing(l, r)))
                sigs.append(Sig('%s operator%s(%s,%s)' % (res, op, l, r), 4, WIDTH[res], l, r, ev, (l, r)))
    for op in ('<<', '>>', '&', '^', '|'):
        for l in INTEGERS:
            for r in INTEGERS:
                res = binary_result(op, l, r)
                bits = WIDTH[res] * 8
                def ev(a, b, op=op, l=l, r=r, bits=bits):
                    lv, rv = value_of(l, a), value_of(r, b)
                    if op in ('<<', '>>'):
                        return 0, wrap(shift(op, lv, l in SIGNED, bits, wrap(rv, 8)), bits)
                    x, y = wrap(lv, bits), wrap(rv, bits)
                    return 0, {'&': x & y, '^': x ^ y, '|': x | y}[op]
                sigs.append(Sig('%s operator%s(%s,%s)' % (res, op, l, r), 4, WIDTH[res], l, r, ev, (l, r)))
    relations = {'==': lambda c: c == 0, '!=': lambda c: c != 0, '<': lambda c: c == -1, '>': lambda c: c == 1,
                 '<=': lambda c: c in (-1, 0), '>=': lambda c: c in (0, 1)}
    for op, holds in relations.items():
        for l in NUMERIC:
            for r in NUMERIC:
                def ev(a, b, l=l, r=r, holds=holds):
                    lv, rv = value_of(l, a), value_of(r, b)
                    ct = computing(l, r)
                    if ct in INT_CT:
                        x, y = in_integer_ct(ct, l, lv), in_integer_ct(ct, r, rv)
                        c = (x > y) - (x < y)
                    elif ct == 'flt':
                        c = compare_reals(round_to(to_real(l, lv), 'flt'), round_to(to_real(r, rv), 'flt'))
                    elif ct == 'dbl':
                        c = compare_reals(to_real(l, lv), to_real(r, rv))
                    else:
                        c = compare_reals(wide_operand(l, lv), wide_operand(r, rv))
                    return 0, int(holds(c))
                sigs.append(Sig('bool operator%s(%s,%s)' % (op, l, r), 4, 1, l, r, ev, (l, r)))
    for op in ('&&', '||'):
        for l in STORAGE_FORMS:
            for r in STORAGE_FORMS:
                def ev(a, b, op=op, l=l, r=r):
                    x, y = value_of(l, a), value_of(r, b)
                    tx = truthy(x) if isinstance(x, Real) else x != 0
                    ty = truthy(y) if isinstance(y, Real) else y != 0
                    return 0, int(tx and ty if op == '&&' else tx or ty)
                sigs.append(Sig('bool operator%s(%s,%s)' % (op, l, r), 4, 1, l, r, ev, (l, r)))
    # unary
    for t in STORAGE_FORMS:
        def ev(a, b, t=t):
            v = value_of(t, a)
            return 0, int(not (truthy(v) if isinstance(v, Real) else v != 0))
        sigs.append(Sig('bool operator!(%s)' % t, 2, 1, t, None, ev, (t,)))
    for t in INTEGERS:
        res = t if t in ('uint', 'long', 'ulong') else 'int'
        def ev(a, b, t=t, res=res):
            return 0, wrap(~value_of(t, a), WIDTH[res] * 8)
        sigs.append(Sig('%s operator~(%s)' % (res, t), 2, WIDTH[res], t, None, ev, (t,)))
    for t in NUMERIC:
        res = t if t in ('flt', 'dbl') else ('long' if WIDTH[t] == 8 else 'int')
        def ev(a, b, t=t, res=res):
            if t in ('flt', 'dbl'):
                return 0, a ^ (1 << (WIDTH[t] * 8 - 1))  # the sign bit alone, NaN payloads kept
            return 0, wrap(-value_of(t, a), WIDTH[res] * 8)
        sigs.append(Sig('%s operator-(%s)' % (res, t), 2, WIDTH[res], t, None, ev, (t,)))
    for op in ('++', '--'):
        for t in STORAGE_FORMS:
            def ev(a, b, op=op, t=t):
                v = value_of(t, a)
                if isinstance(v, Real):
                    return store(t, add(v, Real.of(1 if op == '++' else -1)))
                return 0, wrap(v + (1 if op == '++' else -1), WIDTH[t] * 8)
            sigs.append(Sig('void operator%s(%s)' % (op, t), 1, WIDTH[t], t, None, ev, (t,)))
    # assignments
    for t in ['bool'] + NUMERIC:
        for v in NUMERIC + (['bool'] if t == 'bool' else []):
            def ev(a, b, t=t, v=v):
                if v == 'bool':
                    return 0, b & 0xFF  # the byte as it is
                return store(t, value_of(v, b))
            sigs.append(Sig('void operator=(%s,%s)' % (t, v), 3, WIDTH[t], t, v, ev, (t, v)))
    for op in ('+', '-', '*', '/', '%', '<<', '>>', '&', '^', '|'):
        values = NUMERIC if op in ('+', '-', '*', '/') else INTEGERS
        for t in ['bool'] + values:
            for v in values:
                left = 'byte' if t == 'bool' else t
                def ev(a, b, op=op, t=t, v=v, left=left):
                    tv, vv = value_of(left, a), value_of(v, b)
                    if op in ('<<', '>>'):
                        bits = 64 if WIDTH[left] == 8 else 32
                        signed = left in SIGNED or WIDTH[left] < 4  # narrow types shift as int
                        return store(t, shift(op, tv, signed, bits, wrap(vv, 8)))
                    if op in ('&', '^', '|'):
                        bits = 64 if 8 in (WIDTH[left], WIDTH[v]) else 32
                        x, y = wrap(tv, bits), wrap(vv, bits)
                        return store(t, {'&': x & y, '^': x ^ y, '|': x | y}[op])
                    return store(t, arith(op, left, tv, v, vv, computing(left, v)))
                sigs.append(Sig('void operator%s=(%s,%s)' % (op, t, v), 3, WIDTH[t], t, v, ev, (left, v)))
    return sigs


# --- cases -----------------------------------------------------------------------------------------------
def f32(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


def f64(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def ints(t, values):
    return [wrap(v, WIDTH[t] * 8) for v in values]


P24, P31, P32, P53, P63, P64 = 1 << 24, 1 << 31, 1 << 32, 1 << 53, 1 << 63, 1 << 64
BOUNDARY = {
    'bool': [0, 1, 2],
    'byte': ints('byte', [0, 1, 2, 7, 127, 128, 200, 254, 255]),
    'sbyte': ints('sbyte', [0, 1, -1, 2, -2, 7, -7, 100, 127, -128, -56]),
    'short': ints('short', [0, 1, -1, 2, -7, 255, 256, 1000, 32767, -32768]),
    'ushort': ints('ushort', [0, 1, 2, 7, 255, 256, 32768, 40000, 65535]),
    'int': ints('int', [0, 1, -1, 2, -2, 3, 7, -7, 31, 32, 33, 64, 256, 100000, -100000, P24 - 1, P24, P24 + 1,
                        P31 - 1, -P31, -P31 + 1]),
    'uint': ints('uint', [0, 1, 2, 3, 7, 33, 100000, P24 + 1, P31, P31 + 1, P32 - 2, P32 - 1]),
    'long': ints('long', [0, 1, -1, 2, -2, 7, -7, 33, 63, 64, 70, 256, P31, -P31, P32 - 1, P32, 0x100000001, P53,
                          P53 + 1, P53 + 3, -(P53 + 1), (1 << 62) + (1 << 38) + 1, 1234567890123456789, P63 - 1, -P63,
                          -P63 + 1]),
    'ulong': [0, 1, 2, 7, 64, P32, P53 + 1, P63, P63 + 1, P64 - (1 << 10) - 1, 12345678901234567890, P64 - 2,
              P64 - 1],
    'flt': [f32(x) for x in (0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 2.0, 3.0, -1.5, 0.1, 100.7, 300.7, 2.0 ** 24,
                             2.0 ** 24 + 2, 3e9, -3e9, 1e10, 2.0 ** 31, -2.0 ** 31, 2.0 ** 63, 1.9e19, 2.0 ** 64,
                             3.4028234663852886e38, -3.4028234663852886e38, 2.0 ** -126, 2.0 ** -149, 2.9e-39,
                             1e-10, float('inf'), float('-inf'))] + [0x7FC00000, 0xFFC00001],
    'dbl': [f64(x) for x in (0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 3.0, -1.5, 0.1, 1.0 / 3, 2.0 ** 53, 2.0 ** 53 + 2,
                             2.0 ** 63, -2.0 ** 63, 2.0 ** 63 + 2048, -2.0 ** 63 - 2048, 2.0 ** 64, 1.9e19, 3e9, 1e10,
                             2.0 ** 31 - 0.5, -2.0 ** 31 - 0.5, -2147483648.9, 1.7976931348623157e308,
                             -1.7976931348623157e308, 2.0 ** -1022, 1.5 * 2.0 ** -1022, 2.0 ** -1074, -2.0 ** -1074,
                             2.0 ** -1060, 1e300, 1e-300, float('inf'), float('-inf'))] + [0x7FF8000000000000,
                                                                                           0xFFF8000000000001],
}
CASES_PER_PAIR_SIGNATURE = 96


def choose_cases(sig):
    rng = random.Random(sig.text)
    if sig.shape in (1, 2):
        return [(a, 0) for a in BOUNDARY[sig.values[0]]]
    firsts = BOUNDARY['bool' if sig.first == 'bool' else sig.values[0]]
    seconds = BOUNDARY[sig.second]
    pairs = [(a, b) for a in firsts for b in seconds]
    if len(pairs) > CASES_PER_PAIR_SIGNATURE:
        pairs = rng.sample(pairs, CASES_PER_PAIR_SIGNATURE)
    # A long with a real is computed exactly: many more pairs, over every
    # magnitude of the long beyond 2^53 and every exponent of the real, so
    # that ties, subnormal results and overflow all occur.
    kinds = set(sig.values)
    if 'long' in kinds and kinds & {'flt', 'dbl'} and sig.shape in (3, 4) and not sig.text.startswith('void operator=('):
        real = 'dbl' if 'dbl' in kinds else 'flt'
        for _ in range(400):
            size = rng.randint(54, 63)
            n = rng.getrandbits(size) | (1 << (size - 1))
            if rng.random() < 0.3:
                n |= 1  # odd: halfway cases against small reals
            n = wrap(-n if rng.random() < 0.5 else n, 64)
            if real == 'dbl':
                x = (rng.getrandbits(1) << 63) | (rng.choice([rng.randint(0, 2046), rng.randint(0, 64), rng.randint(1000, 1100),
                                                             rng.randint(1960, 2046)]) << 52)
                x |= rng.getrandbits(52) if rng.random() < 0.6 else rng.getrandbits(3) << 49
            else:
                x = (rng.getrandbits(1) << 31) | (rng.randint(0, 254) << 23)
                x |= rng.getrandbits(23) if rng.random() < 0.6 else rng.getrandbits(3) << 20
            pairs.append((n, x) if sig.values[0] == 'long' else (x, n))
        # Near ties: exact results just beside, or exactly at, a value
        # halfway between two doubles.
        longs = [(1 << 62) + (1 << 9), (1 << 62) + (1 << 9) + (1 << 10), -((1 << 62) + (1 << 9)), P53 + 1, (1 << 54) + 1,
                 -((1 << 54) + 3), P63 - 1, -P63]
        if real == 'dbl':
            reals = [f64(x) for x in (2.0 ** -100, -2.0 ** -100, 0.5, -0.5, 1 + 2.0 ** -52, 1 - 2.0 ** -53, 3.0, 0.75,
                                      2.0 ** -1074, 2.0 ** -1060, 2.0 ** 1000, 1.5 * 2.0 ** 960)]
        else:
            reals = [f32(x) for x in (2.0 ** -100, -2.0 ** -100, 0.5, -0.5, 1 + 2.0 ** -23, 3.0, 0.75, 2.0 ** -149,
                                      2.0 ** 100)]
        for n in longs:
            for x in reals:
                pairs.append((wrap(n, 64), x) if sig.values[0] == 'long' else (x, wrap(n, 64)))
        if sig.values == ('dbl', 'long'):
            # d / n just above 5 * 2^-1075, halfway between two subnormals:
            # m * 2^13 = 5n + 1, d = m * 2^-1062.
            m = (1 << 52) + 2
            n = (m * (1 << 13) - 1) // 5
            assert n * 5 == m * (1 << 13) - 1 and n < P63
            for sn, sd in ((1, 1), (-1, 1), (1, -1)):
                pairs.append((f64(sd * m * 2.0 ** -1062), wrap(sn * n, 64)))
    # A divisor of zero and the most negative value divided by -1, for every integer division.
    op = sig.text.split('operator')[1].split('(')[0]
    if op in ('/', '%', '/=', '%=') and sig.second in INTEGERS and (sig.values[0] in INTEGERS):
        pairs += [(firsts[1], 0), (firsts[-1], 0), (0, 0)]
        lowest = min(BOUNDARY[sig.values[0]], key=lambda bits: value_of(sig.values[0], bits))
        pairs += [(lowest, wrap(-1, WIDTH[sig.second] * 8))]
    return pairs


# --- the worked examples of the rules ---------------------------------------------------------------------
def bits_of(t, x):
    if t == 'flt':
        return f32(x)
    if t == 'dbl':
        return f64(x)
    return wrap(x, WIDTH[t] * 8)


F = 'fault'
EXAMPLES = [
    # arithmetic
    ('uint operator*(byte,sbyte)', 2, -1, P32 - 2),
    ('int operator-(uint,uint)', 1, 2, P32 - 1),
    ('long operator-(ulong,ulong)', 0, 1, P64 - 1),
    ('uint operator/(byte,int)', 7, -2, P32 - 3),
    ('uint operator/(byte,uint)', 7, P32 - 2, 0),
    ('int operator/(sbyte,sbyte)', -128, -1, 128),
    ('int operator%(int,int)', -7, 2, P32 - 1),
    ('int operator%(int,int)', 7, -2, 1),
    ('uint operator%(uint,int)', 7, -2, 7),
    ('uint operator/(sbyte,ulong)', -1, 2, P32 - 1),
    ('long operator/(long,long)', -P63, -1, P63),
    ('long operator%(long,long)', -P63, -1, 0),
    ('int operator/(int,int)', -P31, -1, F),
    ('int operator%(int,int)', -P31, -1, F),
    ('int operator/(int,sbyte)', -P31, -1, F),
    ('int operator/(int,short)', -P31, -1, F),
    ('int operator/(int,long)', -P31, -1, P31),
    ('int operator/(int,int)', 5, 0, F),
    ('ulong operator%(ulong,byte)', 5, 0, F),
    ('flt operator/(flt,int)', 1.0, 0, f32(float('inf'))),
    ('flt operator+(int,flt)', P24 + 1, 2.0, f32(2.0 ** 24 + 2)),
    ('flt operator+(uint,flt)', P24 + 1, 2.0, f32(2.0 ** 24 + 4)),
    ('flt operator*(uint,flt)', P24 + 1, 3.0, f32(3 * 2.0 ** 24 + 4)),
    ('flt operator*(int,flt)', P24 + 1, 3.0, f32(3 * 2.0 ** 24)),
    ('dbl operator/(dbl,flt)', 1.0, 3.0, f64(0.3333333432674408)),
    ('dbl operator/(dbl,flt)', 1.0, 2.0 ** -130, f64(float('inf'))),
    ('dbl operator*(long,dbl)', P53 + 1, 3.0, f64(3 * 2.0 ** 53 + 4)),  # 3 * (2^53 + 1), one rounding
    # shifts and bitwise
    ('uint operator<<(byte,int)', 1, 33, 2),
    ('long operator<<(long,int)', 1, 33, 1 << 33),
    ('long operator<<(long,int)', 1, 64, 0),
    ('long operator<<(long,int)', 1, 256, 1),
    ('int operator<<(int,int)', 1, 256, 1),
    ('int operator<<(int,int)', 1, 32, 1),
    ('int operator<<(int,sbyte)', 1, -1, P31),
    ('long operator<<(long,sbyte)', 1, -1, 0),
    ('long operator>>(long,sbyte)', -5, -1, P64 - 1),
    ('long operator>>(long,sbyte)', 5, -1, 0),
    ('int operator>>(sbyte,byte)', -128, 1, P32 - 64),
    ('uint operator>>(byte,byte)', 128, 1, 64),
    ('uint operator>>(uint,int)', P32 - 2, 1, P31 - 1),
    ('ulong operator>>(ulong,int)', P63, 63, 1),
    ('long operator>>(long,int)', -P63, 63, P64 - 1),
    ('long operator&(int,long)', -1, 0x123456789, 0x123456789),
    ('ulong operator&(uint,long)', P32 - 1, -1, P32 - 1),
    ('uint operator|(byte,sbyte)', 0, -1, P32 - 1),
    ('int operator^(short,short)', -1, 0, P32 - 1),
    # unary
    ('bool operator!(dbl)', -0.0, None, 1),
    ('bool operator!(long)', P32, None, 0),
    ('int operator~(byte)', 0, None, P32 - 1),
    ('int operator~(byte)', 255, None, P32 - 256),
    ('int operator~(sbyte)', -1, None, 0),
    ('int operator~(ushort)', 65535, None, P32 - 65536),
    ('int operator-(byte)', 255, None, P32 - 255),
    ('int operator-(uint)', 1, None, P32 - 1),
    ('int operator-(uint)', P31, None, P31),
    ('int operator-(int)', -P31, None, P31),
    ('long operator-(ulong)', 1, None, P64 - 1),
    ('flt operator-(flt)', 0.0, None, f32(-0.0)),
    ('void operator++(byte)', 255, None, 0),
    ('void operator--(int)', -P31, None, P31 - 1),
    ('void operator++(long)', P32 - 1, None, P32),
    ('void operator++(flt)', 2.0 ** 24, None, f32(2.0 ** 24)),
    ('void operator++(byte)', 127, None, 128),
    # assignments
    ('void operator+=(byte,int)', 250, 10, 4),
    ('void operator-=(ushort,int)', 1, 2, 65535),
    ('void operator/=(sbyte,sbyte)', -128, -1, 128),
    ('void operator/=(int,int)', -P31, -1, F),
    ('void operator/=(int,long)', -P31, -1, P31),
    ('void operator/=(byte,int)', 7, -2, 253),
    ('void operator%=(int,int)', -7, 2, P32 - 1),
    ('void operator%=(uint,int)', 7, -2, 7),
    ('void operator>>=(ushort,int)', 0x8000, 33, 0x4000),
    ('void operator<<=(uint,long)', 1, 0x100000001, 2),
    ('void operator<<=(long,int)', 1, 64, 0),
    ('void operator>>=(long,int)', -8, 70, P64 - 1),
    ('void operator>>=(ulong,int)', P64 - 8, 70, 0),
    ('void operator+=(bool,int)', 1, -1, 0),
    ('void operator&=(bool,int)', 1, 2, 0),
    ('void operator|=(bool,int)', 0, 256, 1),
    ('void operator<<=(bool,int)', 1, 8, 1),
    ('void operator*=(bool,flt)', 1, 0.5, 1),
    ('void operator+=(int,flt)', P24 + 1, 1.0, P24),
    ('void operator+=(uint,flt)', P24 + 1, 1.0, P24 + 2),
    ('void operator*=(uint,flt)', 100, 100.7, 10069),
    ('void operator*=(int,flt)', 100, 100.7, 10070),
    ('void operator/=(dbl,flt)', 1.0, 3.0, f64(0.3333333432674408)),
    ('void operator=(flt,long)', None, (1 << 62) + (1 << 38) + 1, f32(2.0 ** 62 + 2.0 ** 39)),
    ('void operator+=(flt,long)', 1.0, (1 << 62) + (1 << 38) + 1, f32(2.0 ** 62)),
    ('void operator=(bool,dbl)', None, -0.0, 0),
    ('void operator=(bool,dbl)', None, float('nan'), 1),
    ('void operator=(bool,bool)', None, 2, 2),
    ('void operator=(int,flt)', None, float('nan'), P31),
    ('void operator=(ulong,dbl)', None, -1.0, P64 - 1),
    ('void operator=(byte,int)', None, 300, 44),
    ('void operator=(ushort,sbyte)', None, -1, 65535),
    ('void operator=(ulong,sbyte)', None, -1, P64 - 1),
    ('void operator=(byte,flt)', None, -1.0, 255),
    ('void operator=(uint,flt)', None, -1.0, P32 - 1),
    ('void operator=(byte,dbl)', None, 300.7, 44),
    ('void operator=(int,dbl)', None, 3e9, P31),
    ('void operator=(uint,dbl)', None, 1e10, 10000000000 % P32),
    ('void operator=(ulong,dbl)', None, 1.9e19, P63),
    ('void operator/=(int,int)', 9, 0, F),
    # comparisons
    ('bool operator==(byte,sbyte)', 255, -1, 0),
    ('bool operator>(byte,sbyte)', 200, -56, 1),
    ('bool operator<(short,ushort)', -1, 65535, 1),
    ('bool operator==(ushort,short)', 65535, -1, 0),
    ('bool operator<(int,uint)', -1, 1, 0),
    ('bool operator<(uint,int)', 0, -1, 1),
    ('bool operator<(sbyte,uint)', -1, 0, 0),
    ('bool operator==(sbyte,uint)', -1, P32 - 1, 1),
    ('bool operator<(int,long)', -1, 0, 1),
    ('bool operator<(uint,long)', P32 - 1, -1, 0),
    ('bool operator<(long,ulong)', -1, 0, 0),
    ('bool operator<(ulong,int)', 0, -1, 1),
    ('bool operator==(int,flt)', P24 + 1, 2.0 ** 24, 1),
    ('bool operator==(flt,int)', 2.0 ** 24, P24 + 1, 1),
    ('bool operator==(uint,flt)', P24 + 1, 2.0 ** 24, 0),
    ('bool operator==(long,flt)', P24 + 1, 2.0 ** 24, 0),
    ('bool operator==(ulong,flt)', P24 + 1, 2.0 ** 24, 0),
    ('bool operator==(long,dbl)', P53 + 1, 2.0 ** 53, 0),
    ('bool operator==(ulong,dbl)', P53 + 1, 2.0 ** 53, 1),
    ('bool operator<(long,flt)', P63 - 1, 2.0 ** 63, 1),
    ('bool operator>=(dbl,long)', 2.0 ** 63, P63 - 1, 1),
    ('bool operator==(ulong,flt)', P64 - 1, 2.0 ** 64, 1),
    ('bool operator<(ulong,flt)', P64 - 1, 2.0 ** 64, 0),
    ('bool operator==(flt,dbl)', 0.1, 0.1, 0),
    ('bool operator==(flt,dbl)', -0.0, 0.0, 1),
    ('bool operator<(flt,dbl)', -0.0, 0.0, 0),
    ('bool operator==(flt,flt)', float('nan'), float('nan'), 0),
    ('bool operator!=(flt,flt)', float('nan'), float('nan'), 1),
    ('bool operator<=(dbl,dbl)', float('nan'), 1.0, 0),
    ('bool operator>=(dbl,int)', float('nan'), 1, 0),
    # logical
    ('bool operator&&(flt,byte)', float('nan'), 1, 1),
    ('bool operator&&(flt,byte)', -0.0, 1, 0),
    ('bool operator||(byte,flt)', 0, -0.0, 0),
    ('bool operator||(dbl,dbl)', float('nan'), 0.0, 1),
    ('bool operator||(long,byte)', P32, 0, 1),
    ('bool operator&&(short,int)', 256, 65536, 1),
]


def example_cases(by_text):
    """The worked examples as cases, each checked against the oracle first."""
    extra = {}
    for text, a, b, expected in EXAMPLES:
        sig = by_text[text]
        first_type = sig.first
        if sig.shape == 3 and a is None:
            a = 0xA5  # the target's previous bits do not count for "="
        else:
            a = bits_of('byte' if first_type == 'bool' else first_type, a)
        b = 0 if b is None else bits_of(sig.second, b)
        outcome, got = evaluate(sig, a, b)
        want = (3, 0) if expected == F else (0, expected)
        if (outcome, got) != want:
            raise SystemExit('oracle disagrees with the rules on %s (%#x, %#x): %s, not %s' % (text, a, b, (outcome, hex(got)), (want[0], hex(want[1]))))
        extra.setdefault(text, []).append((a, b))
    return extra


def evaluate(sig, a, b):
    try:
        return sig.evaluate(a, b)
    except Fault:
        return 3, 0


def main(argv):
    sigs = signatures()
    by_text = {s.text: s for s in sigs}
    assert len(by_text) == len(sigs) == 2475, len(sigs)
    extra = example_cases(by_text)
    out = [b'MVOP', struct.pack('<I', len(sigs))]
    for sig in sigs:
        cases = choose_cases(sig) + extra.get(sig.text, [])
        first = WIDTH['byte' if sig.first == 'bool' else sig.first]
        second = WIDTH[sig.second] if sig.second else 0
        text = sig.text.encode('ascii')
        out.append(struct.pack('<H', len(text)) + text)
        out.append(struct.pack('<BBBBI', sig.shape, sig.written, first, second, len(cases)))
        for a, b in cases:
            outcome, expected = evaluate(sig, a, b)
            out.append(struct.pack('<QQBQ', a, b, outcome, expected))
    with open(argv[1], 'wb') as f:
        f.write(b''.join(out))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
