#!/usr/bin/env python3
"""The table of every benchmark's ratio (engine / reference) for bench/RESULTS.md.

    scripts/bench.sh --benchmark_out=all.json --benchmark_out_format=json
    scripts/bench_table.py all.json [more.json ...] > table.md
    scripts/bench_table.py --save bench/results.json all.json more.json > table.md

Reads Google Benchmark JSON files (a later file's result of a benchmark
replaces an earlier one's, so a re-run of a few rows patches the table:
`scripts/bench_table.py all.json rerun.json`). --save keeps the results
used, one per benchmark, in one file (bench/results.json holds those of
bench/RESULTS.md). A file cut short by a stopped
run is read up to its last whole result. With repetitions the median is taken.

Each row of ROWS below pairs an engine benchmark with its reference in one of
these ways (the ratio is always the engine's cost over the reference's, so
below 1 is faster):
  pair(engine, reference)   two benchmarks: time per item when both count items,
                            else the time per iteration (real time for benchmarks
                            timed by hand or in real time, CPU time otherwise);
                            arguments of the engine's run select the reference's
                            run with the same arguments
  counter(engine, name)     a ratio the benchmark reports itself
  speed(engine, name)       a "speed over the reference" counter (1 / it)
  flat(engine, big, small)  the cost per item of the larger run over the smaller
  over_floor(engine, c, f)  a ratio counter over the benchmark's floor counter
  absolute(engine, what)    a figure against a budget (a counter or the time)
A row whose results are missing is printed with "missing" and counted on
standard error, so that a run that stopped early is seen.
"""
import dataclasses
import json
import re
import statistics
import sys


# --- reading -------------------------------------------------------------------------------------
def load(path):
    text = open(path, encoding="utf-8", errors="replace").read()
    try:
        return json.loads(text)["benchmarks"]
    except (json.JSONDecodeError, KeyError):
        # A run that stopped: keep the results written whole.
        cut = text.rfind("\n    }")
        if cut < 0:
            return []
        return json.loads(text[: cut + 6] + "\n  ]\n}")["benchmarks"]


def base_name(name):
    """The run's name without the options Google Benchmark appends."""
    parts = [p for p in name.split("/") if not re.match(r"(iterations|repeats|min_time|threads):", p)
             and p not in ("manual_time", "real_time")]
    return "/".join(parts)


def results(paths):
    runs = {}
    for path in paths:
        seen = {}
        for b in load(path):
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            key = base_name(b.get("run_name", b["name"]))
            seen.setdefault(key, []).append(b)
        for key, bs in seen.items():
            medians = [b for b in bs if b.get("aggregate_name") == "median"]
            runs[key] = medians[0] if medians else median_run(bs)
    return runs


def median_run(bs):
    bs = sorted(bs, key=lambda b: b.get("real_time", 0))
    return bs[len(bs) // 2]


UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def seconds(b):
    """Seconds per iteration: manual and real-time runs by the wall (their
    own choice), others by the processor."""
    manual = "manual_time" in b["name"] or "real_time" in b["name"]
    t = b["real_time"] if manual else b["cpu_time"]
    return t * UNIT[b.get("time_unit", "ns")]


# --- the kinds of rows ---------------------------------------------------------------------------
@dataclasses.dataclass
class Row:
    engine: str
    reference: str
    goal: float
    kind: str
    detail: object = None
    at_least: bool = False
    note: str = ""


def pair(engine, reference, goal=None, note="", ref_text=None):
    return Row(engine, ref_text or reference, goal, "pair", reference, note=note)


def counter(engine, name, reference, goal=None, note="", at_least=False):
    return Row(engine, reference, goal, "counter", name, at_least=at_least, note=note)


def speed(engine, name, reference, goal=None, note=""):
    return Row(engine, reference, goal, "speed", name, note=note)


def over_floor(engine, name, floor, reference, goal=None, note=""):
    """A counter's ratio over the benchmark's own floor counter (the least the
    same work costs when the reference leaves part of it out)."""
    return Row(engine, reference, goal, "floor", (name, floor), note=note)


def flat(engine, big, small, goal, note=""):
    return Row(engine, f"{engine}/{small}", goal, "flat", (big, small), note=note)


def absolute(engine, what, budget_text, goal=None, at_least=False, unit="", note=""):
    return Row(engine, budget_text, goal, "absolute", (what, unit), at_least=at_least, note=note)


def matching(runs, engine):
    """The runs of an engine benchmark: the name itself or its arguments."""
    if engine in runs:
        return [engine]
    return sorted((k for k in runs if k.startswith(engine + "/")), key=natural)


def natural(s):
    return [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", s)]


def evaluate(row, runs):
    """(shown name, ratio or figure, text) per run of the row."""
    out = []
    if row.kind == "flat":
        big, small = row.detail
        a, b = runs.get(f"{row.engine}/{big}"), runs.get(f"{row.engine}/{small}")
        if a and b and not a.get("error_occurred") and not b.get("error_occurred"):
            ia, ib = a.get("items_per_second"), b.get("items_per_second")
            ratio = ib / ia if ia and ib else (seconds(a) / big) / (seconds(b) / small)
            out.append((f"{row.engine}/{big}", ratio, None))
        else:
            out.append((f"{row.engine}/{big}", None, None))
        return out
    names = matching(runs, row.engine)
    if not names:
        return [(row.engine, None, None)]
    for name in names:
        b = runs[name]
        if b.get("error_occurred"):
            out.append((name, None, "failed: " + b.get("error_message", "")))
            continue
        if row.kind == "pair":
            args = name[len(row.engine):]
            ref = runs.get(row.detail + args) or runs.get(row.detail)
            if not ref or ref.get("error_occurred"):
                out.append((name, None, None))
                continue
            ie, ir = b.get("items_per_second"), ref.get("items_per_second")
            ratio = ir / ie if ie and ir else seconds(b) / seconds(ref)
            out.append((name, ratio, None))
        elif row.kind == "floor":
            v, f = b.get(row.detail[0]), b.get(row.detail[1])
            out.append((name, v / f if v is not None and f else None, None))
        elif row.kind in ("counter", "speed"):
            v = b.get(row.detail)
            if v is None:
                out.append((name, None, None))
            else:
                out.append((name, (1 / v if v else float("inf")) if row.kind == "speed" else v, None))
        else:
            what, unit = row.detail
            if what == "time_ms":
                v = seconds(b) * 1e3
                out.append((name, v, time_text(v)))
                continue
            v = b.get(what)
            out.append((name, v, f"{fmt(v)} {unit}".strip() if v is not None else None))
    return out


def fmt(v):
    if v is None:
        return "missing"
    if v == 0 or abs(v) >= 100:
        return f"{v:.0f}"
    if abs(v) >= 10:
        return f"{v:.1f}"
    return f"{v:.2f}"


def time_text(ms):
    for scale, unit in ((1e3, "s"), (1, "ms"), (1e-3, "µs")):
        if ms >= scale:
            return f"{fmt(ms / scale)} {unit}"
    return f"{fmt(ms * 1e6)} ns"


def goal_text(row):
    if row.goal is None:
        return "none set"
    sign = "≥" if row.at_least else "≤"
    if row.kind == "absolute":
        return f"{sign} {row.goal:g} {row.detail[1]}".strip()
    return f"{sign} {row.goal:g}×"


def met(row, v):
    if row.goal is None or v is None:
        return "—"
    ok = v >= row.goal if row.at_least else v <= row.goal
    return "met" if ok else "**not met**"


# --- the rows ------------------------------------------------------------------------------------
# Goals come from the issue that set them or from the benchmark's own
# comment; "none set" where neither names one. A reference that is a floor
# (the same work cannot be done faster) carries the goal against the floor.
ROWS = [
    # animation
    pair("BM_PoseSkeletons", "BM_PoseSkeletonsGlmReference", 1.3),
    counter("BM_ChrFrameVersusPlainPose", "ours/plain", "the same animate calls and matrix updates in a plain loop", 1.3),
    absolute("BM_OptimizeTenMinuteTrack", "time_ms", "time per track", unit="ms"),
    # application
    counter("BM_DllCreateMem", "vs_plain", "mmap, memcpy, plain relocation loop"),
    counter("BM_InputUpdate", "vs_plain", "plain loop over byte arrays"),
    flat("BM_EditTextKey", 10000, 1000, 1.2, note="linear in the line's length: cost per character at 10^4 over 10^3"),
    counter("BM_MessagePump", "vs_deque", "std::deque to the procedure"),
    # math and geometry
    pair("BM_SweepPointBox", "BM_SweepPointBox_HandWrittenSlabs"),
    pair("BM_CutsBoxOBox", "BM_CutsBoxOBox_HandWrittenOBB"),
    pair("BM_BoxPartitionCoords", "BM_BoxPartitionCoords_HandWritten"),
    pair("BM_PointOnEdge_Precomputed", "BM_PointOnEdge_HandWritten"),
    absolute("BM_DistPointEdge", "time_ms", "(no reference)", unit="ms"),
    pair("BM_GridWalk_EdgeWalker", "BM_GridWalk_AmanatidesWoo", 1.5),
    pair("BM_GridWalk_EdgeWalkerSteps", "BM_GridWalk_AmanatidesWoo", note="one step() a call, as scripts walk"),
    pair("BM_FrustumBoxes", "BM_FrustumBoxes_HandWrittenPlanes"),
    pair("BM_FrustumBalls", "BM_FrustumBalls_HandWrittenPlanes"),
    pair("BM_TransformPoints_VecTimesMatrix", "BM_TransformPoints_PlainFloatLoop"),
    pair("BM_TransformPoints_TransformArray", "BM_TransformPoints_PlainFloatLoop"),
    pair("BM_TransformPoints_VecDivMatrix", "BM_TransformPoints_PlainFloatLoop"),
    pair("BM_MatrixMul", "BM_MatrixMul_PlainFloatLoop"),
    pair("BM_Matrix4Mul", "BM_Matrix4Mul_PlainFloatLoop"),
    pair("BM_Matrix4Inverse", "BM_Matrix4Inverse_PlainGaussJordan"),
    absolute("BM_MatrixInverse", "time_ms", "(no reference)", unit="ms"),
    absolute("BM_MatrixInverseNonOrthogonal", "time_ms", "(no reference)", unit="ms"),
    pair("BM_Slerp", "BM_Slerp_HandWritten"),
    pair("BM_Slerp_Glm", "BM_Slerp_HandWritten", note="glm against the same reference, for scale"),
    pair("BM_QuaternionMul", "BM_QuaternionMul_Glm"),
    pair("BM_QuaternionToMatrix", "BM_QuaternionToMatrix_HandWritten"),
    pair("BM_QuaternionToMatrix_Glm", "BM_QuaternionToMatrix_HandWritten", note="glm, for scale"),
    pair("BM_SweepPointBall", "BM_SweepPointBall_Quadratic", 1.5),
    pair("BM_DistCapsuleCapsule", "BM_DistCapsuleCapsule_HandWritten", 1.5),
    pair("BM_TriDist_Engine", "BM_TriDist_HandWritten"),
    pair("BM_TriSweep_Engine", "BM_TriSweep_MollerTrumbore"),
    pair("BM_TriCuts2D_Engine", "BM_TriCuts2D_HandWritten"),
    pair("BM_ShadowSplitsEngine", "BM_ShadowSplitsGlm"),
    pair("BM_NumberMul256", "BM_GmpMul256"),
    pair("BM_NumberMulReal", "BM_GmpMul256", note="real product against GMP's integer one"),
    pair("BM_NumberDiv", "BM_GmpDiv"),
    pair("BM_NumberSqrt", "BM_GmpSqrt"),
    pair("BM_RandomizerDraw", "BM_StdDraw<std::mt19937>"),
    pair("BM_RandomizerF", "BM_StdUniformFloat<std::mt19937>"),
    # base containers, text, maps
    pair("BM_CacheFind", "BM_CacheStdUnorderedMapFind"),
    pair("BM_CacheFind", "BM_CacheAbslFlatHashMapFind"),
    pair("BM_CachePtrFind", "BM_CacheStdUnorderedMapFind/miss:0"),
    pair("BM_MapFind", "BM_StdUnorderedMapFind"),
    pair("BM_MapFind", "BM_StdMapFind"),
    pair("BM_MapGetCreate", "BM_StdMapInsert"),
    pair("BM_CritSectOnOff", "BM_RecursiveMutexLockUnlock"),
    pair("BM_MemcAddRemove", "BM_VectorAddRemove"),
    pair("BM_MemcAppend", "BM_VectorAppend"),
    pair("BM_MemcRemoveUnordered", "BM_VectorRemoveUnordered"),
    pair("BM_MemcBinarySearch", "BM_StdLowerBound"),
    pair("BM_SortIntsCallback", "BM_StdSortIntsCallback"),
    pair("BM_SortIntsDirect", "BM_StdSortIntsDirect"),
    pair("BM_MemcSortRecords", "BM_StdSortRecords"),
    pair("BM_TextIntFormat", "BM_StdToCharsInt"),
    pair("BM_TextIntFormatStr", "BM_StdToCharsInt"),
    pair("BM_TextRealFormat", "BM_StdToCharsFixed3"),
    pair("BM_TextIntParse", "BM_StdFromCharsInt"),
    pair("BM_TextFltParse", "BM_StdFromCharsFlt"),
    pair("BM_StrAppend", "BM_U16StringAppend"),
    pair("BM_StrConcatMessage", "BM_U16StringConcatMessage"),
    pair("BM_TextLineTypeAtEnd", "BM_U16StringTypeAtEnd", 1.5),
    flat("BM_SplitTextLines", 100000, 10000, 1.2, note="linear: cost per character of 10^5 over 10^4"),
    pair("BM_CRC32", "BM_ZlibCrc32"),
    pair("BM_CRC32_16MiB", "BM_Memcpy_16MiB", note="the bandwidth ceiling"),
    pair("BM_SecureEncipher", "BM_Memcpy"),
    pair("BM_SecureDecipherInPlace", "BM_Memcpy"),
    # files and paks
    pair("BM_ContainerCompress/1/6", "BM_ZlibDirectCompress/6"),
    pair("BM_ContainerDecompress/1/6", "BM_ZlibDirectDecompress"),
    pair("BM_ContainerCompress/2/1", "BM_LzmaDirectCompress/1"),
    pair("BM_ContainerCompress/2/5", "BM_LzmaDirectCompress/5"),
    pair("BM_ContainerDecompress/2/1", "BM_LzmaDirectDecompress/1"),
    pair("BM_ContainerDecompress/2/5", "BM_LzmaDirectDecompress/5"),
    pair("BM_ContainerCompress/3/0", "BM_SnappyDirectCompress"),
    pair("BM_ContainerDecompress/3/0", "BM_SnappyDirectDecompress", 1.1),
    pair("BM_FilePutInt", "BM_StdioFwriteInt"),
    pair("BM_FileGetInt", "BM_StdioFreadInt"),
    pair("BM_CmpUIntV", "BM_CmpUIntVMemory", note="disk against memory"),
    absolute("BM_DecUIntV", "time_ms", "(no reference)", unit="ms"),
    pair("BM_FileSeqRead", "BM_StdioSeqRead", 1.1),
    pair("BM_FileSeqRead/1048576", "BM_PosixSeqRead/1048576", 1.1),
    pair("BM_FileSeqWrite", "BM_StdioSeqWrite", 1.1),
    pair("BM_FileSeqWrite/1048576", "BM_PosixSeqWrite/1048576", 1.1),
    pair("BM_FileMembWrite/16", "BM_HeapBlocksWrite/16"),
    pair("BM_FileMembWrite/1048576", "BM_HeapBlocksWrite/65536", note="other call sizes"),
    counter("BM_FileCreateMany", "vs_fopen", "fopen/fwrite/fclose"),
    pair("BM_PlatformFileRead", "BM_StdioFread"),
    pair("BM_FileFindFolder", "BM_ReaddirStatFolder"),
    pair("BM_ForEachFileTree", "BM_StdFilesystemTree"),
    pair("BM_PakSetFind", "BM_UnorderedMapFind"),
    pair("BM_PakSetFindLocked", "BM_UnorderedMapFind"),
    pair("BM_PakReadEntries", "BM_DiskReadOffsetsPosix"),
    pair("BM_PakReadEntriesByName", "BM_DiskReadFilesPosix"),
    pair("BM_DiskReadFilesWithFile", "BM_DiskReadFilesPosix", 1.1),
    pair("BM_PakReadDeflatedByName", "BM_LibzipReadDeflatedByName"),
    absolute("BM_PakCreate", "time_ms", "(no reference)", unit="ms"),
    # XML
    pair("BM_XmlDataLoad", "BM_PugixmlLoad", 5),
    pair("BM_XmlDataLoad", "BM_Libxml2Load"),
    pair("BM_XmlDataSave", "BM_PugixmlSave", 2),
    pair("BM_XmlDataSave", "BM_Libxml2Save"),
    absolute("BM_FileXmlPull", "time_ms", "(no reference)", unit="ms"),
    absolute("BM_FileTextWords", "time_ms", "(no reference)", unit="ms"),
    # graphics
    # The counter is the direct calls' time over the cached ones': the cache
    # must be at least ten times faster.
    counter("BM_DisplayStateRedundant", "direct_vs_cached", "direct device calls (their time over the cached calls')", 10,
            at_least=True),
    counter("BM_DisplayConversions", "vs_hand", "hand-written arithmetic", 1.2),
    counter("BM_ImageDraw", "vs_vector", "vertex fill into a std::vector", 3),
    counter("BM_ImageDraw", "vs_vector_cpu", "vertex fill into a std::vector (processor time)", 3),
    counter("BM_RefDrawTexC", "vs_blit", "plain bilinear blit", 2),
    counter("BM_ImageCompressDxt/0", "vs_squish", "squish", 1.15),
    counter("BM_ImageCompressDxt/1", "vs_squish", "squish", 1.15),
    counter("BM_ImageDecompressDxt", "vs_squish", "squish", 1),
    counter("BM_ImageDecompressEtc1", "vs_libetc1", "libetc1", 1),
    counter("BM_ImageColorLoop", "vs_bytes", "direct byte access", 2),
    pair("BM_ImageImportJpg", "BM_LibjpegDecode"),
    pair("BM_ImageExportJpg", "BM_LibjpegEncode"),
    pair("BM_ImagePngImportD3dx", "BM_LibpngRead"),
    counter("BM_ImageResize2x", "vs_stb", "stb_image_resize", 2),
    counter("BM_ImageCopyPixelsRgb", "vs_pixman", "pixman", 1.5),
    counter("BM_ImageUpdateMipMaps", "vs_box", "2×2 box loop", 3),
    counter("BM_ImageEtc1Encode", "vs_libetc1", "libetc1", 1),
    absolute("BM_ImageEtc1EncodeSlow", "time_ms", "(no reference: the slower qualities)", unit="ms"),
    counter("BM_RendererFrame", "vs_clear_present", "bare clear and present (the floor)"),
    absolute("BM_RendererFrame", "us_per_frame", "budget per frame", 200, unit="µs"),
    counter("BM_BatcherColouredQuads", "vs_vector", "vertex and index fill", 3),
    counter("BM_ShaderFileLoad", "vs_read", "reading the bytes from memory (the floor: a copy)"),
    counter("BM_ShaderFileLoadDisk", "vs_read", "reading the bytes from disk (a floor below any loader: no named constants)"),
    counter("BM_ShaderFileLoad", "vs_named_map", "the floor: the read plus a std::unordered_map of the decoded constants", 1.5),
    counter("BM_ShaderFileLoadDisk", "vs_named_map", "the floor: the read plus a std::unordered_map of the decoded constants", 1.5),
    counter("BM_ShaderParamMatrixCommit", "vs_memcpy", "memcpy of the constants"),
    counter("BM_TextDraw", "vs_vector", "glyph quads into a std::vector", 3),
    counter("BM_TextDraw", "vs_vector_cpu", "glyph quads into a std::vector (processor time)", 3),
    counter("BM_FontMakeCreate/0", "vs_freetype", "FreeType and a box blur", 2),
    absolute("BM_FontMakeCreate/1", "scaling", "scaling on all cores", 0.7, at_least=True),
    counter("BM_GetShader", "vs_map", "std::map look-up of the name", 1.5),
    counter("BM_DrawLaser", "vs_vector", "tube built into a std::vector", 1.5),
    pair("BM_DrawListsSubmitAndSolid", "BM_VectorSortSubmitAndGroup"),
    pair("BM_DrawListsBlendSort", "BM_VectorBlendSort"),
    counter("BM_ParticlesUpdate", "vs_loop", "plain array loop", 1.3),
    counter("BM_ParticlesDraw", "vs_memcpy", "memcpy of the vertices", 2),
    counter("BM_RawParticlesSet", "vs_loop", "plain vertex loop", 1.5),
    counter("BM_CloudAutomatonStep", "engine/plain", "plain byte-array loop"),
    absolute("BM_CreateVolumetricCloud", "time_ms", "(no reference)", unit="ms"),
    pair("BM_LightsLimit_Engine", "BM_LightsLimit_PartialSortUnorderedMap"),
    # GUI
    counter("BM_GuiObjsLoad", "vs_file_only", "File alone into plain records", 3),
    counter("BM_WindowIOList", "vs_readdir", "readdir, fstatat, std::sort", 1.5),
    counter("BM_GuiFrame", "vs_imgui", "Dear ImGui", 1.5),
    counter("BM_ListSortLayout", "vs_std_sort", "std::sort of an index", 1.3),
    counter("BM_ListDrawFrame", "vs_small", "the same frame of a 1,000-record list", 1.1),
    counter("BM_RegionFrame", "vs_visible", "a region of the visible buttons only", 1.3),
    # meshes
    counter("BM_MeshEdgeToTri", "vs_glu", "GLU tessellator"),
    counter("BM_MeshSetAdjacencies", "vs_openmesh", "OpenMesh TriMesh build"),
    counter("BM_MeshBaseFileLoadSave", "vs_copy", "File moving the same bytes"),
    counter("BM_MeshFileLoadSave", "vs_copy", "File moving the same bytes"),
    counter("BM_MeshReadBackCompressed", "vs_plain", "plain decoding loop"),
    absolute("BM_MeshGetDrawLod", "time_ms", "(no reference; must not allocate)", unit="ms"),
    counter("BM_MeshRenderOptimize", "vs_meshopt", "meshoptimizer"),
    counter("BM_MeshRenderCreateRawCompressed", "vs_plain", "plain byte loop"),
    counter("BM_PosPointMeshY", "vs_plain", "plain loop over the faces", 1.1),
    counter("BM_MeshWeldVtxSoup", "vs_remap_apply", "meshopt remap and rewrite"),
    counter("BM_MeshSimplifySphere", "vs_meshopt", "meshopt_simplify"),
    counter("BM_MeshSimplifyScan", "vs_meshopt", "meshopt_simplify"),
    counter("BM_MeshSubdivide", "vs_openmesh_built", "OpenMesh Catmull-Clark with its mesh build"),
    counter("BM_ConvexHull", "vs_qhull", "Qhull Qt"),
    counter("BM_Csg", "vs_cgal", "CGAL corefinement"),
    counter("BM_PointInside", "vs_cgal", "CGAL Side_of_triangle_mesh"),
    counter("BM_PointInside", "vs_embree", "Embree ray parity"),
    absolute("BM_DestructCreate", "time_ms", "(no reference library)", unit="ms"),
    absolute("BM_TetraMakerTorus", "time_ms", "(no reference library)", unit="ms"),
    counter("BM_WaterAreaUnder", "vs_plain", "plain loop over the faces", 1.2),
    # imports
    counter("BM_Import3DS", "vs_assimp", "assimp reading", 1),
    counter("BM_ImportASE", "vs_assimp", "assimp reading", 1),
    counter("BM_ImportB3D", "vs_assimp", "assimp reading", 1),
    counter("BM_ImportDAE", "vs_assimp", "assimp reading, no post-processing", 1),
    counter("BM_ImportMS3D", "vs_assimp", "assimp reading", 1),
    counter("BM_ImportOgre", "vs_assimp", "assimp reading, no post-processing", 1),
    counter("BM_ImportPSK", "vs_plain_read", "plain read of the sections"),
    counter("BM_ImportBVH", "vs_assimp", "assimp reading", 1),
    counter("BM_ImportOBJ", "vs_tinyobj", "tinyobjloader", 1),
    counter("BM_ExportOBJ", "vs_fprintf", "fprintf of the same lines"),
    pair("XFileLoadHierarchy", "XFileLoadHierarchy_vs_assimp", 1, ref_text="assimp reading"),
    pair("XFileAdvanceTime", "XFileAdvanceTime_vs_hand", ref_text="hand-written evaluation"),
    pair("BM_DaeSampleNodes", "BM_DaeSampleNodesGlmReference"),
    # physics
    speed("BM_PhysicsPile", "vs_bullet", "raw Bullet", 1.05),
    speed("BM_PhysicsPileContactReports", "vs_bullet", "raw Bullet"),
    speed("BM_PhysicsPileRagdolls", "vs_bullet", "raw Bullet", 1.05),
    speed("BM_PhysicsJointChains", "vs_bullet", "raw Bullet"),
    speed("BM_PhysicsRay", "vs_bullet", "Bullet rayTest"),
    speed("BM_PhysicsCapsuleSweep", "vs_bullet", "Bullet convexSweepTest"),
    speed("BM_ControllerUpdate", "vs_bullet", "two raw capsule sweeps (the floor)"),
    speed("BM_KControllerUpdate", "vs_bullet", "three raw capsule casts (the floor)", 2),
    speed("BM_ClothHanging", "vs_bullet", "Bullet soft body"),
    speed("BM_SoftCubeFalling", "vs_bullet", "Bullet soft body"),
    counter("BM_CookHull", "vs_bullet", "btConvexHullComputer"),
    counter("BM_CookHull", "vs_qhull", "Qhull Qt"),
    counter("BM_MeshBvh", "vs_bullet", "btBvhTriangleMeshShape"),
    absolute("BM_LoadPhysBody", "time_ms", "(no reference)", unit="ms"),
    # navigation
    pair("BM_PathWorldFind", "BM_DetourFind"),
    pair("BM_PathMeshRebuildObstacle", "BM_RecastTileBuild"),
    pair("BM_BuildPathMeshPass", "BM_RecastTilePipeline", 1.2),
    counter("BM_TerrainPhys", "vs_bullet", "btBvhTriangleMeshShape on the same triangles", 1.2),
    pair("BM_PathFindGrid", "BM_BoostAStarGrid"),
    pair("BM_PathFindGrid", "BM_BoostDijkstraGrid"),
    # network
    counter("BM_ConnectionEcho1KiB", "ratio", "raw loopback echo", 2),
    counter("BM_ConnectionEcho1MiB", "ratio", "raw loopback echo", 1.5),
    counter("BM_ConnectionEcho1MiB", "cipher_ratio", "(the floor: raw echo plus the cipher passes) over the raw echo"),
    over_floor("BM_ConnectionEcho1MiB", "ratio", "cipher_ratio", "raw echo plus the cipher passes (the floor)", 1.5),
    counter("BM_ConnectionStream1KiB", "ratio", "raw loopback echo"),
    absolute("BM_ConnectionServerUpdate1000Idle", "time_ms", "(no reference)", unit="ms"),
    absolute("BM_ConnectionServerIdleCpu", "cpu_percent", "share of a core while idle", 1, unit="%"),
    counter("BM_FtpDownload128MiB", "ratio", "raw data connection read", 1.3),
    counter("BM_Download256MiB", "ratio", "plain blocking receive loop", 1.3),
    counter("BM_Download100Ranges1MiB", "ratio", "plain blocking receive loop", 1.5),
    counter("BM_Patcher1000Files", "ratio", "six raw receive loops", 1.5),
    counter("BM_Patcher1000Files", "cpu_ratio", "six raw receive loops, the process's processor time"),
    counter("BM_SQLNewRow100k", "ratio", "SQLite, one prepared statement reused", 3),
    counter("BM_SQLNewRow100k", "compile_each_row_ratio", "(SQLite compiling each row) over the same"),
    over_floor("BM_SQLNewRow100k", "ratio", "compile_each_row_ratio", "SQLite compiling each row", 1.1),
    counter("BM_SQLGetAllRows100k", "ratio", "SQLite stepping the query", 2),
    counter("BM_VcServerPutGet4KiB", "ratio", "the repository called directly", 3),
    counter("BM_VcPuts10000AndTree", "ratio", "plain files and a directory walk", 3),
    absolute("BM_VcIdleClients200", "core_share", "share of a core, 200 idle clients", 0.1),
    flat("BM_NetObjPos", 10000, 1000, 1.1, note="flat: cost per object at 10,000 over 1,000"),
    # sound and video
    counter("BM_SoundVorbisHalves", "ratio", "vorbisfile", 1.0),
    counter("BM_SoundVorbisSeeks", "ratio", "vorbisfile", 1.05),
    counter("BM_TheoraPlay720p", "ratio", "libtheora", 1.1),
    absolute("BM_SoundTick", "tick_ms", "time per tick", 2, unit="ms"),
    absolute("BM_SoundTickMixed", "tick_ms", "time per tick with the stand-in's mixing", unit="ms"),
    absolute("BM_SoundTickWave", "tick_ms", "time per tick, WAVE only", unit="ms"),
    absolute("BM_StandInMix", "mix_ms", "the stand-in's mixing of 128 buffers per 53 ms tick", 1, unit="ms"),
    # world
    counter("BM_WorldUpdate", "ratio", "plain loop over the objects"),
    counter("BM_WorldAreaLoad", "ratio", "the same content taken directly"),
    counter("BM_EditWorldSaveNewFolder", "vs_cp_mv", "cp -r of the old Edit and mv of the session", 1.5),
    counter("BM_EditWorldHalveAreaSize", "vs_load_save", "loading and saving every area once", 3),
    counter("BM_EditWorldHeightImport/undo:0", "vs_load_save", "loading and saving the same areas unchanged", 1.5),
    counter("BM_EditWorldHeightImport/undo:1", "vs_load_save", "loading and saving the same areas unchanged",
            note="with each area's undo copy as well"),
    counter("BM_EditWorldSyncFirst", "vs_send_files", "SendFile of the same LZMA-1 files on one connection", 1.2),
    counter("BM_EditWorldSyncSame", "vs_list", "one list request of the same folder", 1.5),
    counter("BM_WorldStreamWalk", "ratio", "reading the area files directly"),
    # game
    pair("BM_VedrinFind", "BM_VedrinFindUnorderedMap", 2),
    pair("BM_VedrinFind", "BM_VedrinFindScan"),
    pair("BM_VedrinHudFrame", "BM_VedrinHudFrameReadingKeyNames"),
    counter("BM_VedrinStaticsVersusEngineStatic", "ours/engine",
            "Game::Static's update and drawPrepare for the same 500 objects", 1.3),
    counter("BM_VedrinCharactersVersusChr", "ours/chr",
            "Game::Chr::update for 25 characters walking the same points", 1.5),
    counter("BM_VedrinItemsVersusItem", "ours/item",
            "Game::Item's update and drawPrepare for the same 500 items (the animated tenth posed by hand)", 1.3),
    counter("BM_VedrinPropsVersusBases", "ours/bases",
            "the engine bases' update and drawPrepare for 100 cone lights, 50 posed statics and 50 emitters", 1.3),
    # editor
    pair("EditBrowserSyncUpload", "EditBrowserSendFilesStd", 1.2),
    pair("EditBrowserSyncUnchanged", "EditBrowserListRecursiveStd", 1.5),
    pair("EditFileServerStream", "EditConnectionStreamStd", 1.25, note="throughput at least 0.8 times the raw pair's"),
    pair("EditBrowserThumbnails", "EditBrowserThumbnailsStb", 1.5),
    pair("EditBrowserVerifyPaths", "EditBrowserVerifyLoad", 1.2),
    counter("BM_FindSymbolRatio", "ratio", "std::unordered_map behind a mutex"),
    pair("BM_FindSymbol", "BM_FindSymbolStdUnorderedMap"),
    absolute("BM_MemberOffsetFirstQuery", "time_ms", "(no reference)", unit="ms"),
    absolute("BM_MemberOffsetKept", "time_ms", "(no reference)", unit="ms"),
    counter("BM_FrontEndVsLexer", "ratio", "hand-written lexer", 8),
    counter("BM_FrontEndVsClang", "front_end_vs_syntax", "clang -fsyntax-only", 0.5),
    counter("BM_FrontEndVsClang", "preprocess_vs_E", "clang -E", 3),
    absolute("BM_EngineHeaders", "time_ms", "every engine header", 1000, unit="ms"),
    absolute("BM_KeystrokeDeclarations", "time_ms", "one keystroke's declarations", unit="ms"),
    counter("BM_FuncBodiesVsLexer", "ratio", "hand-written lexer"),
    absolute("BM_ExportUnchanged", "ms_per_export", "per export", 1000, unit="ms"),
    absolute("BM_ExportFresh", "ms_per_export", "per export", 1000, unit="ms"),
    counter("BM_SaveTextIfChangedVsMemcmp", "ratio", "read and memcmp", 1.5),
    counter("BM_UndoSetVsMeshCopy", "ratio", "Mesh::create copy alone", 1.1),
    counter("BM_UndoBigVsSmall", "ratio", "undo of a 1,000-triangle mesh (same_parts: in the big one's parts)", 2),
    counter("BM_SaveMeshReplaceVsDirect", "ratio", "Mesh::save straight to the file", 1.1),
    counter("BM_EditMaterialListOpen", "vs_iterator_direct",
            "recursive_directory_iterator and the materials from the cache in one loop", 1.3),
    counter("BM_BillboardNormals", "vs_loop", "one plain loop copying the atlas's pixels", 2),
    counter("BM_UpdateSuggestionsVsSubstring", "ratio", "substring filter", 10),
    counter("BM_FindTextInFilesVsGrep", "ratio", "grep -rwF over the same files", 2),
    counter("BM_FindNearestVsSubstring", "ratio", "substring filter", 10),
    counter("BM_BuildLogPollVsSplit", "ratio", "reading the file and splitting its lines", 1.5),
    counter("BM_TokenizerVsLexer/0", "one_state", "hand-written lexer", 3),
    counter("BM_TokenizerVsLexer/1", "both_states", "hand-written lexer", 5),
    counter("BM_TokenizerVsClang", "ratio", "clang -E", 1),
    absolute("BM_UndoSnapshot", "time_ms", "per snapshot", 10, unit="ms"),
    counter("BM_HoverPick", "vs_plain", "plain PosToScreen loop keeping the nearest", 1.3),
    counter("BM_VertexDots", "vs_vector", "the dots' corners into a std::vector", 3),
    absolute("BM_KeystrokeParse", "time_ms", "re-parse after one keystroke", 2, unit="ms"),
    counter("BM_ProjectListRebuild", "ratio", "std::sort and flattening of the same tree", 2),
    counter("BM_ProjectLoad", "ratio", "the XML document's load and release", 1.5),
    absolute("BM_ReparseEngineHeaders", "seconds", "re-parse with every engine header", 1, unit="s"),
    counter("BM_SourceDrawFrame", "ratio", "the same frame of a 1,000-line source", 1.2),
    counter("BM_SourceColoredText", "ratio", "plain Str appends over the types", 2),
    counter("BM_SourceBuildView", "ratio", "one pass over the token types", 3),
    absolute("BM_SourceTypeCharacter", "type_ms", "one typed character, parse and frame", unit="ms"),
    counter("BM_HeightmapBuild", "vs_plain", "plain grid mesher"),
    counter("BM_TerrainSimplify", "vs_meshopt", "meshopt_simplify"),
    counter("BM_BlocksBuildMesh", "speedup", "naive mesher (speed-up, higher is better)"),
    absolute("BM_BlocksUpdateMesh", "time_ms", "(no reference)", unit="ms"),
    counter("BM_BrushStrokeHeights/0", "vs_plain", "plain multi-threaded radial Gaussian loop", 2),
    counter("BM_BrushStrokeHeights/1", "vs_plain", "the same loop (ours with the bicubic image stamp)", 4),
    counter("BM_BrushFlushMeshes", "vs_build", "Heightmap::build of the nine meshes on the same workers", 1.2),
    absolute("BM_MaterialBrushFrame", "time_ms", "per frame (no reference)", unit="ms"),
    absolute("BM_ColorBrushFrame", "time_ms", "per frame (no reference)", unit="ms"),
    # script
    counter("BM_ScriptVmLoop", "vs_lua54", "Lua 5.4"),
    counter("BM_ScriptVmLoop", "vs_luajit_joff", "LuaJIT -joff"),
    counter("BM_ScriptVmFib", "vs_lua54", "Lua 5.4"),
    counter("BM_ScriptVmFib", "vs_luajit_joff", "LuaJIT -joff"),
    counter("BM_ScriptVsLua", "vs_lua54", "Lua 5.4"),
    counter("BM_ScriptVecBindings", "vs_native", "the same loop in C++"),
    counter("BM_ScriptCompile10kLines", "vs_lua54_load", "Lua 5.4 load()"),
    counter("BM_ParseTypeFunction10k", "vs_lua54_load", "Lua 5.4 load()"),
    absolute("BM_Overload20", "ns_per_call", "per resolved call", unit="ns"),
    counter("BM_HeapConstIntern", "vs_unordered_map", "std::unordered_map interning"),
    counter("BM_HeapConstIntern", "vs_map", "std::map interning"),
    absolute("BM_ConvertExpressionQuality", "ns_per_conversion", "per conversion", 2000, unit="ns"),
    absolute("BM_ConvertExpressionWithNode", "ns_per_conversion", "per conversion", 2000, unit="ns"),
    counter("BM_BindFilePutByte", "ratio", "direct call", 1.5),
    counter("BM_BindFileGetByte", "ratio", "direct call", 1.5),
    counter("BM_BindMemcElement", "ratio", "direct call"),
    counter("BM_BindStr*", "ratio", "direct call"),
    counter("BM_BindVec*", "ratio", "direct call"),
    absolute("BM_FindScriptFuncFullTable", "time_ms", "(no reference; must not allocate)", unit="ms"),
    counter("BM_BindDistPointTri", "ratio", "direct call", 1.3),
    counter("BM_BindCutsPointTri2", "ratio", "direct call", 1.3),
    counter("BM_BindDistPointEdge2", "ratio", "direct call", 1.3),
    counter("BM_BindDistPointEdge", "ratio", "direct call", 1.3),
    counter("BM_BindMatrix*", "ratio", "direct call", 1.2),
    counter("BM_BindBoxVolume", "ratio", "direct call", 1.3),
    counter("BM_BindCapsuleVolume", "ratio", "direct call", 1.3),
    counter("BM_BindDistPointBox", "ratio", "direct call", 1.3),
    counter("BM_BindNumberProduct", "ratio", "direct call", 1.3),
    counter("BM_VecBind*", "ratio", "direct call"),
    counter("BM_BindDisplayDrawRect", "ratio", "direct call", 1.1),
    counter("BM_BindImageDraw", "ratio", "direct call", 1.1),
    absolute("BM_BindDisplayGetter", "ns_overhead", "wrapper over a direct call", 3, unit="ns"),
    counter("BM_BindMeshVtxPosEdit", "ratio", "direct call", 2),
    absolute("BM_BindCSkeletonBone", "ns_overhead", "wrapper over a direct call", 3, unit="ns"),
    counter("BM_BindPhysicsRay", "ratio", "direct call", 1.1),
    absolute("BM_BindKeyboardMouseReads", "ns_overhead", "wrapper over a direct call", 3, unit="ns"),
    absolute("BM_BindGuiObjVisibilityGeometry", "ns_overhead", "wrapper over a direct call", 3, unit="ns"),
    counter("BM_BindBuildButtons", "ratio_min", "the same three steps in C++ (fastest iterations)", 1.2),
    absolute("BM_Ops*", "overhead_ns", "machine over native, per instruction", 2, unit="ns"),
    counter("BM_Wide*", "exact_vs_plain", "plain double conversion", 3),
    counter("BM_BindGameObjUpdate", "ratio", "the same virtual calls in C++", 1.2),
    counter("BM_BindGameObjUpdateIdle", "ratio", "the same virtual calls in C++"),
    absolute("BM_BindWorldToAreaPos", "ns_overhead", "wrapper over a direct call", 3, unit="ns"),
    counter("BM_BlocksCleanMaterialsBound", "ratio", "the direct call in C++", 1.05),
]


# A row whose engine name ends in "*" stands for every benchmark of that prefix.
def expand(rows, runs):
    out = []
    for r in rows:
        if not r.engine.endswith("*"):
            out.append(r)
            continue
        prefix = r.engine[:-1]
        family = sorted({k.split("/")[0] for k in runs if k.startswith(prefix)}, key=natural)
        for f in family or [prefix]:
            out.append(dataclasses.replace(r, engine=f))
    return out


def main(argv):
    save = None
    if len(argv) > 2 and argv[1] == "--save":
        save, argv = argv[2], argv[:1] + argv[3:]
    if len(argv) < 2:
        sys.exit(__doc__)
    runs = results(argv[1:])
    if save:
        # The results the table was made from, one per benchmark, as a
        # benchmark file of their own: a later re-run patches it.
        with open(save, "w", encoding="utf-8") as f:
            json.dump({"benchmarks": [runs[k] for k in sorted(runs, key=natural)]}, f, indent=1)
            f.write("\n")
    missing = 0
    print("| benchmark | reference | ratio | goal | met |")
    print("|---|---|---|---|---|")
    for row in expand(ROWS, runs):
        for name, v, text in evaluate(row, runs):
            if v is None:
                missing += 1
            shown = text if text else ("missing" if v is None else (fmt(v) + ("" if row.kind == "absolute" else "×")))
            ref = row.reference + (f" ({row.note})" if row.note else "")
            print(f"| {name} | {ref} | {shown} | {goal_text(row)} | {met(row, v)} |")
    if missing:
        print(f"{missing} rows without a result", file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv)
