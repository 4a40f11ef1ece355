// The primitive operators the machine runs inline on resolved operands:
// those of loop counters, sums and real arithmetic that the profile of
// loops and calls shows on top. Each names its signature text and the very
// handler template its canonical handler runs (see the generated operator
// files), so both give the same results; a test checks them against each
// other. Included by fast_code.h and the run loop with the three macros
// defined.
// MV_FAST_OPERATOR(name, signature, template)
// MV_FAST_COMPARE(name, signature, template): may fuse with "goto cond (n) 1"
// MV_FAST_STEP(name, signature, template): may fuse with a following "goto"
MV_FAST_OPERATOR(AssignInt, "void operator=(int,int)", AssignOperator<U32, U32>)
MV_FAST_OPERATOR(AssignLong, "void operator=(long,long)", AssignOperator<U64, U64>)
MV_FAST_OPERATOR(AssignDbl, "void operator=(dbl,dbl)", AssignOperator<Dbl, Dbl>)
MV_FAST_OPERATOR(AssignLongInt, "void operator=(long,int)", AssignOperator<U64, I32>)
MV_FAST_OPERATOR(AssignDblInt, "void operator=(dbl,int)", AssignOperator<Dbl, I32>)
MV_FAST_OPERATOR(AssignBool, "void operator=(bool,bool)", AssignOperator<U8, U8>)
MV_FAST_OPERATOR(AddInt, "int operator+(int,int)", ArithOperator<ARITH_ADD, U32, U32, COMPUTE_INT, U32>)
MV_FAST_OPERATOR(SubInt, "int operator-(int,int)", ArithOperator<ARITH_SUB, U32, U32, COMPUTE_INT, U32>)
MV_FAST_OPERATOR(MulInt, "int operator*(int,int)", ArithOperator<ARITH_MUL, U32, U32, COMPUTE_INT, U32>)
MV_FAST_OPERATOR(AddLongInt, "long operator+(long,int)", ArithOperator<ARITH_ADD, U64, I32, COMPUTE_LONG, U64>)
MV_FAST_OPERATOR(MulLongInt, "long operator*(long,int)", ArithOperator<ARITH_MUL, U64, I32, COMPUTE_LONG, U64>)
MV_FAST_OPERATOR(AddLong, "long operator+(long,long)", ArithOperator<ARITH_ADD, U64, U64, COMPUTE_LONG, U64>)
MV_FAST_OPERATOR(MulDblFlt, "dbl operator*(dbl,flt)", ArithOperator<ARITH_MUL, Dbl, Flt, COMPUTE_DBL, Dbl>)
MV_FAST_OPERATOR(AddDblFlt, "dbl operator+(dbl,flt)", ArithOperator<ARITH_ADD, Dbl, Flt, COMPUTE_DBL, Dbl>)
MV_FAST_OPERATOR(MulDbl, "dbl operator*(dbl,dbl)", ArithOperator<ARITH_MUL, Dbl, Dbl, COMPUTE_DBL, Dbl>)
MV_FAST_OPERATOR(AddDbl, "dbl operator+(dbl,dbl)", ArithOperator<ARITH_ADD, Dbl, Dbl, COMPUTE_DBL, Dbl>)
MV_FAST_OPERATOR(SubDbl, "dbl operator-(dbl,dbl)", ArithOperator<ARITH_SUB, Dbl, Dbl, COMPUTE_DBL, Dbl>)
MV_FAST_OPERATOR(AddAssignInt, "void operator+=(int,int)", ArithAssignOperator<ARITH_ADD, U32, U32, COMPUTE_INT>)
MV_FAST_OPERATOR(SubAssignInt, "void operator-=(int,int)", ArithAssignOperator<ARITH_SUB, U32, U32, COMPUTE_INT>)
MV_FAST_OPERATOR(AddAssignLongInt, "void operator+=(long,int)", ArithAssignOperator<ARITH_ADD, U64, I32, COMPUTE_LONG>)
MV_FAST_OPERATOR(AddAssignLong, "void operator+=(long,long)", ArithAssignOperator<ARITH_ADD, U64, U64, COMPUTE_LONG>)
MV_FAST_OPERATOR(AddAssignDbl, "void operator+=(dbl,dbl)", ArithAssignOperator<ARITH_ADD, Dbl, Dbl, COMPUTE_DBL>)
MV_FAST_COMPARE(LessInt, "bool operator<(int,int)", CompareOperator<COMPARE_LT, U32, U32, COMPUTE_INT>)
MV_FAST_COMPARE(LessEqualInt, "bool operator<=(int,int)", CompareOperator<COMPARE_LE, U32, U32, COMPUTE_INT>)
MV_FAST_COMPARE(GreaterInt, "bool operator>(int,int)", CompareOperator<COMPARE_GT, U32, U32, COMPUTE_INT>)
MV_FAST_COMPARE(GreaterEqualInt, "bool operator>=(int,int)", CompareOperator<COMPARE_GE, U32, U32, COMPUTE_INT>)
MV_FAST_COMPARE(EqualInt, "bool operator==(int,int)", CompareOperator<COMPARE_EQ, U32, U32, COMPUTE_INT>)
MV_FAST_COMPARE(NotEqualInt, "bool operator!=(int,int)", CompareOperator<COMPARE_NE, U32, U32, COMPUTE_INT>)
MV_FAST_STEP(IncInt, "void operator++(int)", StepOperator<true, U32>)
MV_FAST_STEP(DecInt, "void operator--(int)", StepOperator<false, U32>)
