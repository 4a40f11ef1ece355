#include "edit/world/build_messages.h"

#include "base/mlt.h"

namespace MV::Edit {
Str BuildErrorTitle() {
  return MLT(MLT(u"Error", LANG_CHINESE, u"错误"), LANG_POLISH, u"Błąd", LANG_RUSSIAN, u"Ошибка", LANG_PORTUGUESE, u"Erro");
}

Str BuildSaveFirstText() {
  return MLT(MLT(u"Please Save the World first", LANG_CHINESE, u"请先保存世界"), LANG_POLISH, u"Proszę pierw zapisać świat",
             LANG_GERMAN, u"Bitte speichern Sie die Welt zuerst", LANG_RUSSIAN, u"Пожалуйста сохраните мир сперва",
             LANG_PORTUGUESE, u"Por favor, Salve o Mundo primeiro");
}

Str BuildCleanFolderText(const Str& folder) {
  return MLT(MLT(Str(u"Error cleaning \"") + folder + u"\" folder", LANG_CHINESE, Str(u"清除文件夹\"") + folder + u"\" 错误"),
             LANG_POLISH, Str(u"Błąd podczas czyszczenia katalogu \"") + folder + u"\"", LANG_GERMAN,
             Str(u"Error beim cleanen des \"") + folder + u"\" Ordners", LANG_RUSSIAN,
             Str(u"Ошибка при очистке папки \"") + folder + u"\"", LANG_PORTUGUESE,
             Str(u"Erro a limpar a pasta \"") + folder + u"\"");
}
} // namespace MV::Edit
