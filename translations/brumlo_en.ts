<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>PackOpening</name>
    <message>
        <source>файл не открывается (ошибка %1)</source>
        <translation>the file cannot be opened (error %1)</translation>
    </message>
    <message>
        <source>файл больше %1 байт</source>
        <translation>the file is larger than %1 bytes</translation>
    </message>
    <message>
        <source>это не архив zip</source>
        <translation>it is not a zip archive</translation>
    </message>
    <message>
        <source>архив повреждён</source>
        <translation>the archive is damaged</translation>
    </message>
    <message>
        <source>в архиве запись «%1», а не простое имя файла</source>
        <translation>the archive holds the entry “%1”, not a plain file name</translation>
    </message>
    <message>
        <source>запись %1 в архиве не обычный файл</source>
        <translation>the entry %1 of the archive is no plain file</translation>
    </message>
    <message>
        <source>в архиве лишняя запись %1</source>
        <translation>the archive holds a stray entry %1</translation>
    </message>
    <message>
        <source>запись %1 в архиве дважды</source>
        <translation>the entry %1 is in the archive twice</translation>
    </message>
    <message>
        <source>в архиве больше %1 записей</source>
        <translation>the archive holds more than %1 entries</translation>
    </message>
    <message>
        <source>запись %1 больше %2 байт</source>
        <translation>the entry %1 is larger than %2 bytes</translation>
    </message>
    <message>
        <source>архив распаковывается в слишком много байт (бомба сжатия)</source>
        <translation>the archive unpacks to far too many bytes (a compression bomb)</translation>
    </message>
    <message>
        <source>в архиве нет описи %1</source>
        <translation>the archive holds no manifest %1</translation>
    </message>
    <message>
        <source>опись не читается</source>
        <translation>the manifest does not read</translation>
    </message>
    <message>
        <source>набор сделан более новой версией программы</source>
        <translation>the pack was made by a newer version of the program</translation>
    </message>
    <message>
        <source>в описи не указана лицензия</source>
        <translation>the manifest names no licence</translation>
    </message>
    <message>
        <source>лицензия «%1» не выражение SPDX</source>
        <translation>the licence “%1” is no SPDX expression</translation>
    </message>
    <message>
        <source>в описи неверное поле %1</source>
        <translation>the manifest&apos;s field %1 is not valid</translation>
    </message>
    <message>
        <source>в наборе нет уровней</source>
        <translation>the pack holds no level</translation>
    </message>
    <message>
        <source>в наборе %1 уровней, а можно не больше %2</source>
        <translation>the pack holds %1 levels, and at most %2 are allowed</translation>
    </message>
    <message>
        <source>в архиве нет уровня %1</source>
        <translation>the archive lacks the level %1</translation>
    </message>
    <message>
        <source>забег %1 не совпадает с описью</source>
        <translation>the run %1 does not match the manifest</translation>
    </message>
    <message>
        <source>%1 не совпадает со своей суммой SHA-256 в описи</source>
        <translation>%1 does not match its SHA-256 digest in the manifest</translation>
    </message>
    <message>
        <source>уровень %1 читается не целиком</source>
        <translation>the level %1 does not read whole</translation>
    </message>
    <message>
        <source>уровень %1 нельзя пройти</source>
        <translation>the level %1 cannot be finished</translation>
    </message>
    <message>
        <source>у уровня %1 в описи другое название</source>
        <translation>the manifest gives the level %1 another title</translation>
    </message>
    <message>
        <source>Набор уровней %1 не открыт: %2.</source>
        <translation>The level pack %1 was not opened: %2.</translation>
    </message>
    <message>
        <source>Набор уровней %1 не установлен: не удалось записать %2 (ошибка %3).</source>
        <translation>The level pack %1 was not installed: %2 could not be written (error %3).</translation>
    </message>
    <message>
        <source>Набор «%1» обновлён до версии %2. Прежние уровни, которых в нём больше нет или которые изменились, сохранены с их рекордами в папке %3.</source>
        <translation>The pack “%1” was updated to version %2. The former levels that it no longer holds or that changed are kept, with their records, in the folder %3.</translation>
    </message>
</context>
<context>
    <name>TrialCheck</name>
    <message>
        <source>%1 и %2</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>На поле нет финиша: уровень нельзя пройти.</source>
        <translation>The board has no finish: the level cannot be completed.</translation>
    </message>
    <message>
        <source>Стартов на поле: %1, это %2. Игра начнёт со старта %3: самого правого, а из самых правых самого нижнего.</source>
        <translation>The board has %1 starts, at %2. The game will begin at the start %3: the one furthest right and, of those, the lowest.</translation>
    </message>
    <message>
        <source>Старт %1 стоит на внешней стене; игра его не использует.</source>
        <translation>The start %1 is on the outer wall; the game does not use it.</translation>
    </message>
    <message>
        <source>Этот уровень не сыграть:</source>
        <translation>This level cannot be played:</translation>
    </message>
    <message>
        <source>И ещё:</source>
        <translation>Also:</translation>
    </message>
    <message>
        <source>Играть нельзя</source>
        <translation>Cannot play</translation>
    </message>
    <message>
        <source>Уровень можно пройти, но учти:</source>
        <translation>The level can be played, but note:</translation>
    </message>
    <message>
        <source>Проверка уровня</source>
        <translation>Level check</translation>
    </message>
    <message>
        <source>На поле нет старта: Брумло неоткуда начать.</source>
        <translation>The board has no start: there is nowhere for Brumlo to begin.</translation>
    </message>
    <message>
        <source>Старт %1 стоит на внешней стене: игра не может поставить туда Брумло и не загрузит уровень.</source>
        <translation>The start %1 is on the outer wall: the game cannot put Brumlo there and will not load the level.</translation>
    </message>
    <message>
        <source>От старта %1 не дойти ни до одного финиша: стена возвращает Брумло на старт, а шаг идёт на одну клетку вверх, вниз, влево или вправо.</source>
        <translation>No finish can be reached from the start %1: a wall sends Brumlo back to the start, and each step goes one cell up, down, left or right.</translation>
    </message>
    <message>
        <source>Финиш %1 стоит на внешней стене, куда Брумло никогда не ступает.</source>
        <translation>The finish %1 is on the outer wall, where Brumlo never steps.</translation>
    </message>
    <message numerus="yes">
        <source>Кратчайший путь: %n шаг</source>
        <translation>
            <numerusform>Shortest route: %n step</numerusform>
            <numerusform>Shortest route: %n steps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Кратчайший путь: %n шага</source>
        <translation>
            <numerusform>Shortest route: %n step</numerusform>
            <numerusform>Shortest route: %n steps</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Кратчайший путь: %n шагов</source>
        <translation>
            <numerusform>Shortest route: %n step</numerusform>
            <numerusform>Shortest route: %n steps</numerusform>
        </translation>
    </message>
    <message>
        <source>Нет старта</source>
        <translation>No start</translation>
    </message>
    <message>
        <source>Стартов: %1</source>
        <translation>Starts: %1</translation>
    </message>
    <message>
        <source>Старт на внешней стене</source>
        <translation>Start on the outer wall</translation>
    </message>
    <message>
        <source>Нет финиша</source>
        <translation>No finish</translation>
    </message>
    <message>
        <source>Финиш недостижим</source>
        <translation>Finish unreachable</translation>
    </message>
</context>
<context>
    <name>WidgetPrompts</name>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>brumlo::AboutBox</name>
    <message>
        <source>Клавиши управления:</source>
        <translation>Control keys:</translation>
    </message>
    <message>
        <source>        Стрелки   ===   Движение Брумло</source>
        <translation>        Arrows      ===   Move Brumlo</translation>
    </message>
    <message>
        <source>        &lt;               ===   Предыдущий уровень</source>
        <translation>        &lt;               ===   Previous level</translation>
    </message>
    <message>
        <source>        &gt;               ===   Следующий уровень</source>
        <translation>        &gt;               ===   Next level</translation>
    </message>
    <message>
        <source>        Esc           ===   Выход</source>
        <translation>        Esc           ===   Quit</translation>
    </message>
    <message>
        <source>About Brumlo</source>
        <translation>About Brumlo</translation>
    </message>
</context>
<context>
    <name>brumlo::BestRun</name>
    <message>
        <source>Лучшие забеги уровня хранятся уже для %1 игроков.</source>
        <translation>The best runs of %1 players are kept for this level already.</translation>
    </message>
</context>
<context>
    <name>brumlo::EditorWindow</name>
    <message>
        <source>Ашипко номер %1 :(((( Ругаецо так: %2</source>
        <translation>Eror numbr %1 :(((( It sez: %2</translation>
    </message>
    <message>
        <source>Произошла ошибка, возможно, файл для более поздней и неподдерживаемой версии. Описание:</source>
        <translation>An error occurred; perhaps the file is for a later version, not supported here. Description:</translation>
    </message>
    <message>
        <source>Уровни ZYRT (Level*)</source>
        <translation>ZYRT levels (Level*)</translation>
    </message>
    <message>
        <source>Чорт падери</source>
        <translation>Durn it</translation>
    </message>
    <message>
        <source>Brumlo - Редактор уровней</source>
        <translation>Brumlo - Level Editor</translation>
    </message>
    <message>
        <source>Brumlo - Редактор уровней: </source>
        <translation>Brumlo - Level Editor: </translation>
    </message>
    <message>
        <source>Безымянный левел</source>
        <translation>Untitled level</translation>
    </message>
    <message>
        <source>Путь к файлу</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>Добро пожаловать в Brumlo Level Editor! Эта програма служит для создания файлов-уровней игры Brumlo. Чтобы нарисовать уровень, надо двигая курсор клавишами со стрелками, нажимать Enter и Пробел в нужных местах. Попробуй - всё просто ;) ps. Если курсор отказывается двигаться, нужно щёлкнуть разок по полю рядом с кнопкой [X]</source>
        <translation>Welcome to the Brumlo Level Editor! This program makes level files for the game Brumlo. To draw a level, move the cursor with the arrow keys and press Enter and Space in the right places. Give it a try - it&apos;s easy ;) ps. If the cursor refuses to move, click once on the field next to the [X] button</translation>
    </message>
    <message>
        <source>Название уровня (максимум 49 символов)</source>
        <translation>Level title (49 characters at most)</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Искать</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Сброс</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Загрузить</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Путь</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>Стена (Enter)</source>
        <translation>Wall (Enter)</translation>
    </message>
    <message>
        <source>Clear Matrix 2n3</source>
        <translation>Clear Matrix 2n3</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>файл занят другой программой: </source>
        <translation>the file is in use by another program: </translation>
    </message>
    <message>
        <source>Несохранённый уровень в файле «%1» повреждён, и восстановить его нельзя.</source>
        <translation>The unsaved level in the file “%1” is damaged and cannot be restored.</translation>
    </message>
    <message>
        <source>Найден несохранённый уровень «%1». Восстановить его?</source>
        <translation>An unsaved level “%1” was found. Restore it?</translation>
    </message>
    <message>
        <source>Играть (F5)</source>
        <translation>Play (F5)</translation>
    </message>
    <message>
        <source>В названии уровня есть буквы, которых нет в кодировке файла уровня (Windows-1251): «%1». В файле они будут записаны знаком «?».</source>
        <translation>The level title has letters that a level file cannot hold: “%1”. The file will show a “?” for each of them.</translation>
    </message>
    <message>
        <source>на месте файла блокировки лежит %1: </source>
        <translation>%1 lies where the lock file belongs: </translation>
    </message>
    <message>
        <source>Проверить уровень и сыграть его (F5)</source>
        <translation>Check the level and play it (F5)</translation>
    </message>
    <message>
        <source>Отменить (Ctrl+Z)</source>
        <translation>Undo (Ctrl+Z)</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Вернуть (Ctrl+Y, Ctrl+Shift+Z)</source>
        <translation>Redo (Ctrl+Y, Ctrl+Shift+Z)</translation>
    </message>
    <message>
        <source>Вернуть</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Файл оставлен как есть.</source>
        <translation>The file is left as it is.</translation>
    </message>
    <message>
        <source>Файл не удалён: он отложен под именем «%1».</source>
        <translation>The file is not deleted: it is put aside as “%1”.</translation>
    </message>
    <message>
        <source>Не удаётся сохранить копию несохранённого уровня в папке «%1»: %2. Рисунок остаётся в редакторе; сохрани его кнопкой «Сохранить».</source>
        <translation>Cannot keep a copy of the unsaved level in the folder “%1”: %2. The drawing stays in the editor; save it with “Save”.</translation>
    </message>
    <message>
        <source>Кисть %1: %2</source>
        <translation>Brush %1: %2</translation>
    </message>
    <message>
        <source>Поле клавиш</source>
        <translation>Key field</translation>
    </message>
    <message>
        <source>Столбец курсора</source>
        <translation>Cursor column</translation>
    </message>
    <message>
        <source>Строка курсора</source>
        <translation>Cursor row</translation>
    </message>
    <message>
        <source>Клетка %1, %2: %3</source>
        <translation>Cell %1, %2: %3</translation>
    </message>
    <message>
        <source>пол</source>
        <translation>floor</translation>
    </message>
    <message>
        <source>старт</source>
        <translation>start</translation>
    </message>
    <message>
        <source>финиш</source>
        <translation>finish</translation>
    </message>
    <message>
        <source>бетон</source>
        <translation>concrete</translation>
    </message>
    <message>
        <source>белая стена</source>
        <translation>white wall</translation>
    </message>
    <message>
        <source>стена</source>
        <translation>wall</translation>
    </message>
    <message>
        <source>код %1</source>
        <translation>code %1</translation>
    </message>
    <message>
        <source>В файле «%1» записан рекорд: %2, игрок «%3». Если сохранить уровень в этот файл, рекорд и запись его прохода пропадут. Сохранить?</source>
        <translation>The file «%1» holds a record: %2, by «%3». Saving the level to this file drops the record and the record run. Save?</translation>
    </message>
    <message>
        <source>Сохранение поверх рекорда</source>
        <translation>Saving over a record</translation>
    </message>
    <message>
        <source>Название уровня</source>
        <translation>Level title</translation>
    </message>
    <message>
        <source>Маршрут</source>
        <translation>Route</translation>
    </message>
    <message>
        <source>Кратчайший путь от старта до финиша. F6 показывает его на поле или прячет.</source>
        <translation>The shortest route from the start to the finish. F6 shows it on the board or hides it.</translation>
    </message>
    <message>
        <source>Закрасить клетку под курсором кистью (Enter). На поле: щелчок или мазок левой кнопкой; Shift и мазок — прямая линия, Ctrl и щелчок — заливка области одного вида.</source>
        <translation>Paint the cell under the cursor with the brush (Enter). On the board: a left click or drag; Shift and a drag draw a straight line, Ctrl and a click fill an area of one kind.</translation>
    </message>
    <message>
        <source>Сделать клетку под курсором полом (Пробел). На поле: правая кнопка, с Shift — прямая линия, с Ctrl — заливка области одного вида.</source>
        <translation>Make the cell under the cursor floor (Space). On the board: the right button; with Shift a straight line, with Ctrl a fill of an area of one kind.</translation>
    </message>
</context>
<context>
    <name>brumlo::FileError</name>
    <message>
        <source>Переполнение</source>
        <translation>Overflow</translation>
    </message>
    <message>
        <source>Несоответствие типа</source>
        <translation>Type mismatch</translation>
    </message>
    <message>
        <source>Слишком длинное поле</source>
        <translation>Field too long</translation>
    </message>
    <message>
        <source>Файл не найден</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>Ошибка ввода-вывода</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>Диск заполнен</source>
        <translation>Disk full</translation>
    </message>
    <message>
        <source>Чтение после конца файла</source>
        <translation>Input past end of file</translation>
    </message>
    <message>
        <source>Нет доступа</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>Ошибка доступа к пути или файлу</source>
        <translation>Path/file access error</translation>
    </message>
    <message>
        <source>Отменено</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>Ошибка файла</source>
        <translation>File error</translation>
    </message>
    <message>
        <source>поле %1</source>
        <translation>field %1</translation>
    </message>
    <message>
        <source>, клетка %1, %2</source>
        <translation>, cell %1, %2</translation>
    </message>
    <message>
        <source>Слишком длинное имя файла</source>
        <translation>File name too long</translation>
    </message>
    <message>
        <source>файл больше разрешённого размера</source>
        <translation>the file is larger than allowed</translation>
    </message>
    <message>
        <source>%1 — ссылка, которую сделал другой пользователь (%2); по чужой ссылке файл не открывается, чтобы тебе не подсунули чужой файл</source>
        <translation>%1 is a link made by another user (%2); a file is never opened through another user&apos;s link, so that nobody can slip you a file that is not yours</translation>
    </message>
    <message>
        <source>файл занят другой программой: </source>
        <translation>the file is in use by another program: </translation>
    </message>
    <message>
        <source>%1 — ссылка на %2, а папки %3 нет</source>
        <translation>%1 is a link to %2, but there is no folder %3</translation>
    </message>
    <message>
        <source>не обычный файл</source>
        <translation>not a plain file</translation>
    </message>
    <message>
        <source>%1 — файл другого пользователя (%2)</source>
        <translation>%1 is another user&apos;s file (%2)</translation>
    </message>
</context>
<context>
    <name>brumlo::GameWindow</name>
    <message>
        <source>Это был последний. Для смены уровня можно использовать клавиши &apos;&lt;&apos; и &apos;&gt;&apos;, а также кнопку &apos;Выбор уровня&apos;. Свои уровни можно нарисовать в прилагающейся утилите &apos;Brumlo Level Editor&apos;.</source>
        <translation>That was the last one. To change levels, use the “&lt;” and “&gt;” keys or the “Choose level” button. You can draw levels of your own in the companion program “Brumlo Level Editor”.</translation>
    </message>
    <message>
        <source>Брумло</source>
        <translation>Brumlo</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>Всего уровней:</source>
        <translation>Total levels:</translation>
    </message>
    <message>
        <source>_</source>
        <translation>_</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Твоё время:</source>
        <translation>Your time:</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Рекорд:</source>
        <translation>Record:</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Выбор уровня</source>
        <translation>Choose level</translation>
    </message>
    <message>
        <source>Сменить ник</source>
        <translation>Change nickname</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Подсказка (Ы)</source>
        <translation>Hint (S)</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>otmena</source>
        <translation>cancel</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Загрузить</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Стена (Enter)</source>
        <translation>Wall (Enter)</translation>
    </message>
    <message>
        <source>Путь</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>Clear Matrix 2n3</source>
        <translation>Clear Matrix 2n3</translation>
    </message>
    <message>
        <source>Сброс</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Безымянный уровень</source>
        <translation>Untitled level</translation>
    </message>
    <message>
        <source>Введи своё имя</source>
        <translation>Enter your name</translation>
    </message>
    <message>
        <source>Без имени никак</source>
        <translation>No name, no game</translation>
    </message>
    <message>
        <source>Всего уровней: </source>
        <translation>Total levels: </translation>
    </message>
    <message>
        <source>Не удалось запомнить имя игрока: файл %1 не записан.
%2</source>
        <translation>Could not save the player&apos;s name: the file %1 was not written.
%2</translation>
    </message>
    <message>
        <source>РЕКОРД!</source>
        <translation>NEW RECORD!</translation>
    </message>
    <message>
        <source>Уровень пройден! Твоё время: </source>
        <translation>Level complete! Your time: </translation>
    </message>
    <message>
        <source>You Win!</source>
        <translation>You Win!</translation>
    </message>
    <message>
        <source>That&apos;s all</source>
        <translation>That&apos;s all</translation>
    </message>
    <message>
        <source>Ошибка при открытии файла уровня</source>
        <translation>Error opening the level file</translation>
    </message>
    <message>
        <source>Крит :(</source>
        <translation>Critical :(</translation>
    </message>
    <message>
        <source>Brumlo - </source>
        <translation>Brumlo - </translation>
    </message>
    <message>
        <source>Уровень </source>
        <translation>Level </translation>
    </message>
    <message>
        <source>В имени есть буквы, которых нет в кодировке файлов игры (Windows-1251): «%1». В рекорде и в файле имени они будут записаны знаком «?».</source>
        <translation>The name has letters that the game cannot write into its files: “%1”. The record and the name file will show a “?” for each of them.</translation>
    </message>
    <message>
        <source>Твоё время</source>
        <translation>Your time</translation>
    </message>
    <message>
        <source>Рекордсмен</source>
        <translation>Record holder</translation>
    </message>
    <message>
        <source>Время рекорда</source>
        <translation>Record time</translation>
    </message>
    <message>
        <source>Уровень %1 не открыт: %2.</source>
        <translation>Level %1 was not opened: %2.</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Разница</source>
        <translation>Gap</translation>
    </message>
    <message>
        <source>вверх</source>
        <translation>up</translation>
    </message>
    <message>
        <source>вниз</source>
        <translation>down</translation>
    </message>
    <message>
        <source>вправо</source>
        <translation>right</translation>
    </message>
    <message>
        <source>влево</source>
        <translation>left</translation>
    </message>
    <message>
        <source>Открыто</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>brumlo::LevelListDialog</name>
    <message>
        <source>Уровни</source>
        <translation>Levels</translation>
    </message>
    <message>
        <source>Уровни папки</source>
        <translation>The folder&apos;s levels</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Переместить…</source>
        <translation>Move…</translation>
    </message>
    <message>
        <source>Дать уровню другой номер; уровни между двумя номерами сдвигаются</source>
        <translation>Give the level another number; the levels between the two numbers move up or down</translation>
    </message>
    <message>
        <source>Вставить новый…</source>
        <translation>Insert new…</translation>
    </message>
    <message>
        <source>Вставить пустой уровень под номером; уровни с этого номера сдвигаются дальше</source>
        <translation>Insert an empty level at a number; the levels from that number on move up by one</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Такого номера нет: «%1». Можно от 1 до %2.</source>
        <translation>There is no such number: “%1”. It can be 1 to %2.</translation>
    </message>
    <message>
        <source>Такого номера нет. Можно от 1 до %1; уровни в папке могли измениться.</source>
        <translation>There is no such number. It can be 1 to %1; the folder&apos;s levels may have changed.</translation>
    </message>
    <message>
        <source>Уровни этой папки сейчас переставляет другая программа. Попробуй чуть позже.</source>
        <translation>Another program is renumbering this folder&apos;s levels right now. Try again a little later.</translation>
    </message>
    <message>
        <source>Файл %1 сейчас занят другой программой. Попробуй чуть позже.</source>
        <translation>The file %1 is in use by another program. Try again a little later.</translation>
    </message>
    <message>
        <source>В папке %1 нельзя переставить уровни: она не даёт менять имена файлов.</source>
        <translation>The levels in %1 cannot be renumbered: the folder does not let file names be changed.</translation>
    </message>
    <message>
        <source>Файл %1 нельзя переместить: это не файл уровня этого пользователя или он же стоит под другим номером.</source>
        <translation>The file %1 cannot be moved: it is not a level file of this user&apos;s, or the same file stands under another number.</translation>
    </message>
    <message>
        <source>Уровни переставить не удалось: %1.</source>
        <translation>The levels could not be renumbered: %1.</translation>
    </message>
    <message>
        <source>Перестановка уровней не закончена (%1). Каждый уровень стоит под одним номером; перестановка будет закончена при следующем запуске.</source>
        <translation>The renumbering is not finished (%1). Every level stands under one number; the renumbering will be finished at the next start.</translation>
    </message>
    <message>
        <source>Уровни остались как были.</source>
        <translation>The levels were left as they were.</translation>
    </message>
    <message>
        <source>Какой номер дать уровню %1? Уровни между старым и новым номером сдвинутся (от 1 до %2).</source>
        <translation>Which number should level %1 get? The levels between the old and the new number move up or down (1 to %2).</translation>
    </message>
    <message>
        <source>Переместить уровень</source>
        <translation>Move a level</translation>
    </message>
    <message>
        <source>Под каким номером вставить новый пустой уровень? Уровни с этого номера сдвинутся дальше (от 1 до %1).</source>
        <translation>At which number should the new empty level go? The levels from that number on move up by one (1 to %1).</translation>
    </message>
    <message>
        <source>Новый уровень</source>
        <translation>New level</translation>
    </message>
</context>
<context>
    <name>brumlo::LevelListModel</name>
    <message>
        <source>не читается</source>
        <translation>unreadable</translation>
    </message>
    <message>
        <source>нет пути</source>
        <translation>no way</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>№</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Уровень</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Ходов до финиша</source>
        <translation>Moves to finish</translation>
    </message>
    <message>
        <source>Рекорд</source>
        <translation>Record</translation>
    </message>
</context>
<context>
    <name>brumlo::LevelRewrite</name>
    <message>
        <source>Результат не сохранён, файл уровня оставлен как есть.</source>
        <translation>The result was not saved; the level file was left as it was.</translation>
    </message>
    <message>
        <source>Файл уровня %1 больше не читается целиком. </source>
        <translation>The level file %1 no longer reads whole. </translation>
    </message>
    <message>
        <source>Файл уровня %1 занят другой программой. </source>
        <translation>The level file %1 is in use by another program. </translation>
    </message>
    <message>
        <source>Файл уровня %1 больше не найден. Результат не сохранён.</source>
        <translation>The level file %1 can no longer be found. The result was not saved.</translation>
    </message>
    <message>
        <source>Папка с уровнями больше не найдена. Результат уровня %1 не сохранён.</source>
        <translation>The level folder can no longer be found. The result of level %1 was not saved.</translation>
    </message>
    <message>
        <source>Не удалось сохранить результат в файл уровня %1; файл записывался на месте и мог остаться неполным.
%2</source>
        <translation>Could not save the result in the level file %1; the file was being written in place and may be incomplete.
%2</translation>
    </message>
    <message>
        <source>Не удалось сохранить результат в файл уровня %1, файл остался прежним.
%2</source>
        <translation>Could not save the result in the level file %1; the file is unchanged.
%2</translation>
    </message>
    <message>
        <source>Файл уровня %1 занят: на месте его файла блокировки лежит %2.</source>
        <translation>The level file %1 is blocked: %2 lies where its lock file belongs.</translation>
    </message>
    <message>
        <source>Файл уровня %1 изменён другой программой, пока ты проходил уровень. </source>
        <translation>The level file %1 was changed by another program while you were playing. </translation>
    </message>
</context>
<context>
    <name>brumlo::PlaySession</name>
    <message>
        <source>Рекорд записан, забег не сохранён</source>
        <translation>Record kept, its run not saved</translation>
    </message>
    <message>
        <source>финиш %1</source>
        <translation>finish %1</translation>
    </message>
    <message>
        <source>Повтор: %1, %2, ×%3</source>
        <translation>Replay: %1, %2, ×%3</translation>
    </message>
    <message>
        <source>Повтор: %1, %2, пауза</source>
        <translation>Replay: %1, %2, paused</translation>
    </message>
    <message>
        <source>Повторять нечего: забег не сохранён</source>
        <translation>Nothing to replay: no run kept</translation>
    </message>
    <message>
        <source>Призрака нет: забег не сохранён</source>
        <translation>No ghost: no run kept</translation>
    </message>
    <message>
        <source>Рекорд %1 → %2 (%3)</source>
        <translation>Record %1 → %2 (%3)</translation>
    </message>
    <message>
        <source>До рекорда %1: %2</source>
        <translation>Against the record %1: %2</translation>
    </message>
    <message>
        <source>Твой лучший %1 → %2 (%3)</source>
        <translation>Your best %1 → %2 (%3)</translation>
    </message>
    <message>
        <source>До твоего лучшего %1: %2</source>
        <translation>To your best %1: %2</translation>
    </message>
    <message>
        <source>Твой лучший забег не сохранён</source>
        <translation>Your best run was not kept</translation>
    </message>
    <message>
        <source>Призрак: твой лучший %1</source>
        <translation>Ghost: your best %1</translation>
    </message>
</context>
<context>
    <name>brumlo::RecordsWindow</name>
    <message>
        <source>не открывается</source>
        <translation>cannot be opened</translation>
    </message>
    <message>
        <source>повреждён: прочитано %1 из 361 значений поля</source>
        <translation>damaged: %1 of the 361 grid values read</translation>
    </message>
    <message>
        <source>Рекорды</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>№</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Название</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Рекорд</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Рекордсмен</source>
        <translation>Record holder</translation>
    </message>
    <message>
        <source>Enter или двойной щелчок — сыграть уровень, Esc — закрыть, F2 — открыть снова</source>
        <translation>Enter or a double-click plays the level, Esc closes, F2 opens this table again</translation>
    </message>
    <message>
        <source>Рекорды: набор «%1»</source>
        <translation>Records: pack “%1”</translation>
    </message>
    <message>
        <source>Твой лучший</source>
        <translation>Your best</translation>
    </message>
</context>
<context>
    <name>brumlo::StartFailure</name>
    <message>
        <source>Программа не запущена: не удалось подготовить папку игрока.
%1</source>
        <translation>The program was not started: the player&apos;s folder could not be prepared.
%1</translation>
    </message>
</context>
<context>
    <name>brumlo::TargetLock</name>
    <message>
        <source>особый файл</source>
        <translation>the special file</translation>
    </message>
    <message>
        <source>папка</source>
        <translation>the folder</translation>
    </message>
    <message>
        <source>ссылка</source>
        <translation>the link</translation>
    </message>
    <message>
        <source>канал</source>
        <translation>the pipe</translation>
    </message>
    <message>
        <source>устройство</source>
        <translation>the device</translation>
    </message>
</context>
<context>
    <name>brumlo::TitleSplash</name>
    <message>
        <source>Лол</source>
        <translation>Lol</translation>
    </message>
</context>
</TS>
