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

Str BuildCleanFileText(const Str& file) {
  const Str text =
      MLT(MLT(Str(u"Error cleaning \"") + file + u"\" file", LANG_CHINESE, Str(u"清除文件\"") + file + u"\" 错误"),
          LANG_POLISH, Str(u"Błąd podczas czyszczenia pliku \"") + file + u"\"", LANG_GERMAN,
          Str(u"Error beim cleanen der \"") + file + u"\" Datei", LANG_RUSSIAN,
          Str(u"Ошибка при очистке файла \"") + file + u"\"", LANG_PORTUGUESE,
          Str(u"Erro a limpar o ficheiro \"") + file + u"\"");
  return text + u"\nFiles deleted before it stay deleted; nothing was built.";
}

Str BuildCleanFirstText() {
  return MLT(MLT(u"Can't update only the visible part,\nbecause previous build used different World Settings.\nPlease "
                 u"perform clean first.",
                 LANG_CHINESE, u"不能只更新可见的部分\n因为提前建立用了不同的世界设置。\n请先执行清理"),
             LANG_POLISH,
             u"Nie można zaktualizować tylko widocznych obszarów,\nponieważ poprzednia kompilacja używa innych ustawień "
             u"świata.\nProszę wykońać pierw czyszczenie.",
             LANG_GERMAN,
             u"Es kann nicht nur der sichtbare Teil aktualisiert werden\nweil der vorherige Build andere World Settings "
             u"benutzt.\nBitte nutzen Sie zuert clean.",
             LANG_RUSSIAN,
             u"Не возможно обновить только видимуя часть,\nт.к. предыдущая сборка использует разные настройки "
             u"мира.\nПожалуйства сделайте очистку сначала.",
             LANG_PORTUGUESE,
             u"Impossivel actualizar a part visível\nporque a antiga compilaçăo usava diferentes configuraçőes do "
             u"Mundo.\nPor favor limpe tudo primeiro");
}
} // namespace MV::Edit
