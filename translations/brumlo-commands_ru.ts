<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>Command</name>
    <message>
        <source>Try &apos;brumlo-levels --help&apos; for more information.</source>
        <translation>Подробности: brumlo-levels --help</translation>
    </message>
    <message>
        <source>check takes at most one folder</source>
        <translation>check принимает не больше одной папки</translation>
    </message>
    <message>
        <source>cannot read folder %1: </source>
        <translation>не удаётся прочитать папку %1: </translation>
    </message>
    <message>
        <source>render takes a level file and a PNG file to write</source>
        <translation>render принимает файл уровня и PNG-файл, который нужно записать</translation>
    </message>
    <message>
        <source>cannot write %1: </source>
        <translation>не удаётся записать %1: </translation>
    </message>
    <message>
        <source>render: make each pixel N x N pixels (1 to %1, default 1).</source>
        <translation>render: сделать из каждого пикселя N × N пикселей (от 1 до %1, по умолчанию 1).</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>command</source>
        <translation>команда</translation>
    </message>
    <message>
        <source>command [arguments]</source>
        <translation>команда [аргументы]</translation>
    </message>
    <message>
        <source>--scale belongs to render</source>
        <translation>--scale относится к render</translation>
    </message>
    <message>
        <source>--scale takes a whole number from 1 to %1</source>
        <translation>--scale принимает целое число от 1 до %1</translation>
    </message>
    <message>
        <source>Usage: brumlo-levels [options] command [arguments]</source>
        <translation>Использование: brumlo-levels [параметры] команда [аргументы]</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Показать эту справку и выйти.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Показать версию и выйти.</translation>
    </message>
    <message>
        <source>records takes at most one folder</source>
        <translation>records принимает не больше одной папки</translation>
    </message>
    <message>
        <source>records: tab-separated fields with a header line, for scripts.</source>
        <translation>records: поля через табуляцию со строкой заголовка, для сценариев.</translation>
    </message>
    <message>
        <source>no command given; the commands are check, render and records</source>
        <translation>не указана команда; команды: check, render и records</translation>
    </message>
    <message>
        <source>--tsv belongs to records</source>
        <translation>--tsv относится к records</translation>
    </message>
    <message>
        <source>pack: the pack&apos;s title.</source>
        <translation>pack: название набора.</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>pack: its author.</source>
        <translation>pack: его автор.</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>pack: its licence, an SPDX expression: %1, or LicenseRef-NAME, joined with AND, OR, WITH.</source>
        <translation>pack: его лицензия, выражение SPDX: %1 или LicenseRef-ИМЯ, соединённые через AND, OR, WITH.</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>pack: its version, numbers and dots (default 1).</source>
        <translation>pack: его версия, числа через точку (по умолчанию 1).</translation>
    </message>
    <message>
        <source>V</source>
        <translation>V</translation>
    </message>
    <message>
        <source>pack: the name that every version of the pack keeps (by default made from the author and title).</source>
        <translation>pack: имя, которое сохраняет каждая версия набора (по умолчанию составляется из автора и названия).</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>check, render, records, pack, unpack or import, with its arguments.</source>
        <translation>check, render, records, pack, unpack или import со своими аргументами.</translation>
    </message>
    <message>
        <source>--title, --author, --licence, --pack-version and --id belong to pack</source>
        <translation>--title, --author, --licence, --pack-version и --id относятся к pack</translation>
    </message>
    <message>
        <source>pack takes a folder and a pack file to write</source>
        <translation>pack принимает папку и файл набора для записи</translation>
    </message>
    <message>
        <source>pack needs --%1</source>
        <translation>pack требует --%1</translation>
    </message>
    <message>
        <source>%1 takes a pack file and a folder</source>
        <translation>%1 принимает файл набора и папку</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;; the commands are check, render, records, pack, unpack and import</source>
        <translation>неизвестная команда «%1»; команды: check, render, records, pack, unpack и import</translation>
    </message>
    <message>
        <source>no finish can be walked to from the start: the board is drawn without a route</source>
        <translation>от старта не дойти ни до одного финиша: поле нарисовано без пути</translation>
    </message>
    <message>
        <source>render: mark the shortest route from the start to a finish, the one check counts, with a dot on each cell.</source>
        <translation>render: отметить точкой каждую клетку кратчайшего пути от старта до финиша, того, который считает check.</translation>
    </message>
    <message>
        <source>--route belongs to render</source>
        <translation>--route относится к render</translation>
    </message>
    <message>
        <source>Checks a folder of Brumlo levels, draws levels as pictures, and makes, checks
and unpacks packs of levels.

Commands:
  check [FOLDER]                   Read Level1 to Level999 in FOLDER (the working
                                   folder by default) as the game does; print each
                                   finding, and the title, shortest walk and record
                                   of each sound level. The run kept with a record
                                   is played again from the start and reported as
                                   confirmed, stale (the game ignores it) or false.
  check PACK                       Check a pack file: the archive, its manifest and
                                   licence, then each level as in a folder.
  pack FOLDER PACK --title T --author A --licence L [--pack-version V] [--id ID]
                                   Make a pack of the levels the game counts in
                                   FOLDER, with their kept record runs. A folder
                                   that check finds an error in is not packed. L is
                                   an SPDX licence expression, such as CC-BY-4.0.
  unpack PACK FOLDER               Write the pack&apos;s levels into an empty FOLDER.
  import PACK FOLDER               Add the pack&apos;s levels after the last level of
                                   FOLDER, never over a file, and print which
                                   level went to which number.
  render LEVEL OUT.png [--scale N] [--route]
                                   Draw the board of the level file at the path
                                   LEVEL as the game paints it, into the PNG file
                                   OUT.png; --route marks the shortest route.
  records [FOLDER] [--tsv] [--player NAME]
                                   Print each counted level of FOLDER with its
                                   title, record time and holder, one line a level,
                                   or why it cannot be read; with --player, also
                                   the best time the game keeps for NAME.

Exit status: 0 when every counted level can be played to a finish and none is
hidden (records: when every counted level reads), 1 when a finding would spoil
play or a kept run is false (records: a level does not read; the pack commands:
the pack, or a level of it, is refused), 2 for a usage error, a folder or file
that cannot be read or written, or a level that cannot be drawn.</source>
        <translation>Проверяет папку с уровнями Brumlo, рисует уровни в виде картинок, собирает,
проверяет и распаковывает наборы уровней.

Команды:
  check [ПАПКА]                      Прочитать Level1–Level999 в ПАПКЕ (по умолчанию
                                     в рабочей папке) так, как их читает игра;
                                     вывести каждое замечание, а для каждого исправного
                                     уровня название, кратчайший путь и рекорд.
                                     Забег, сохранённый с рекордом, проходится
                                     заново от старта: он подтверждён, устарел
                                     (игра его не берёт) или ложный.
  check НАБОР                        Проверить файл набора: архив, его опись и
                                     лицензию, затем каждый уровень, как в папке.
  pack ПАПКА НАБОР --title T --author A --licence L [--pack-version V] [--id ID]
                                     Собрать набор из уровней, которые игра считает
                                     в ПАПКЕ, с их сохранёнными забегами. Папка, в
                                     которой check находит ошибку, не собирается.
                                     L — выражение лицензии SPDX, например CC-BY-4.0.
  unpack НАБОР ПАПКА                 Записать уровни набора в пустую ПАПКУ.
  import НАБОР ПАПКА                 Добавить уровни набора после последнего уровня
                                     ПАПКИ, никогда не поверх файла, и вывести,
                                     какой уровень получил какой номер.
  render УРОВЕНЬ OUT.png [--scale N] [--route]
                                     Нарисовать поле файла уровня по пути УРОВЕНЬ
                                     так, как его рисует игра, в PNG-файл OUT.png;
                                     --route отмечает кратчайший путь.
  records [ПАПКА] [--tsv] [--player ИМЯ]
                                     Вывести каждый учтённый уровень ПАПКИ с его
                                     названием, временем рекорда и его держателем,
                                     по строке на уровень, или почему он не читается;
                                     с --player ещё и лучшее время игрока ИМЯ.

Код выхода: 0, если каждый учтённый уровень можно пройти до финиша и ни один
не скрыт (records: если читается каждый учтённый уровень); 1, если замечание
мешает игре или сохранённый забег ложный (records: уровень не читается; команды
наборов: набор или его уровень отклонён); 2 при ошибке в команде, при папке или
файле, которые нельзя прочитать или записать, или уровне, который нельзя
нарисовать.</translation>
    </message>
    <message>
        <source>records: add the player&apos;s own best time of each level, as the game keeps it for this user.</source>
        <translation>records: добавить лучшее время игрока на каждом уровне, как его хранит игра для этого пользователя.</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>ИМЯ</translation>
    </message>
    <message>
        <source>--player belongs to records</source>
        <translation>--player относится к records</translation>
    </message>
</context>
<context>
    <name>LevelCheck</name>
    <message>
        <source> and </source>
        <translation> и </translation>
    </message>
    <message>
        <source>the file ends after %1 of the %2 grid values (error %3)</source>
        <translation>файл кончается раньше времени: прочитано значений поля — %1 из %2 (ошибка %3)</translation>
    </message>
    <message>
        <source>grid value %1, for cell %2: %3</source>
        <translation>значение поля %1, для клетки %2: %3</translation>
    </message>
    <message>
        <source>no start; the game would put the avatar on the start of the level played before</source>
        <translation>нет старта; игра поставила бы Брумло на старт уровня, сыгранного перед этим</translation>
    </message>
    <message>
        <source>%1 starts, at %2; the game uses %3, the one furthest right and, of those, the lowest</source>
        <translation>стартов: %1, в %2; игра берёт %3, самый правый, а из самых правых самый нижний</translation>
    </message>
    <message>
        <source>the start %1 is on the outer wall; the game cannot put the avatar there and stops loading the level with its error box</source>
        <translation>старт %1 на внешней стене; игра не может поставить туда Брумло и прерывает загрузку уровня сообщением об ошибке</translation>
    </message>
    <message>
        <source>a start at %1 is on the outer wall; the game does not use it</source>
        <translation>старт в %1 на внешней стене; игра его не использует</translation>
    </message>
    <message>
        <source>no finish; the level can never be completed</source>
        <translation>нет финиша; уровень нельзя пройти</translation>
    </message>
    <message>
        <source>a finish at %1 is on the outer wall, where the avatar never stands</source>
        <translation>финиш в %1 на внешней стене, где Брумло никогда не стоит</translation>
    </message>
    <message>
        <source>no finish can be reached from the start %1: walls send the avatar back, and it moves one cell up, down, left or right</source>
        <translation>ни один финиш не достижим со старта %1: стены возвращают Брумло назад, а ходит он на одну клетку вверх, вниз, влево или вправо</translation>
    </message>
    <message>
        <source>cannot be opened: </source>
        <translation>не открывается: </translation>
    </message>
    <message>
        <source>does not read whole: %1; the game shows its error box instead of the level</source>
        <translation>читается не целиком: %1; игра вместо уровня покажет сообщение об ошибке</translation>
    </message>
    <message>
        <source>the title does not read: %1; the game goes on showing the title of the level played before</source>
        <translation>название не читается: %1; игра продолжит показывать название уровня, сыгранного перед этим</translation>
    </message>
    <message>
        <source>the record line does not read whole: %1; the game keeps the %2 read before it</source>
        <translation>строка рекорда читается не целиком: %1; игра оставит прочитанное до этого места (%2)</translation>
    </message>
    <message numerus="yes">
        <source>%n field</source>
        <translation>
            <numerusform>%n поле</numerusform>
            <numerusform>%n поля</numerusform>
            <numerusform>%n полей</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n fields</source>
        <translation>
            <numerusform>%n поле</numerusform>
            <numerusform>%n поля</numerusform>
            <numerusform>%n полей</numerusform>
        </translation>
    </message>
    <message>
        <source>missing</source>
        <translation>отсутствует</translation>
    </message>
    <message>
        <source>; the game finds no level in this folder</source>
        <translation>; игра не находит в этой папке ни одного уровня</translation>
    </message>
    <message>
        <source>; the game counts only %1</source>
        <translation>; игра учитывает только %1</translation>
    </message>
    <message>
        <source>; the game counts %1 to %2</source>
        <translation>; игра учитывает уровни с %1 по %2</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>ещё %1</translation>
    </message>
    <message>
        <source> and never reaches </source>
        <translation> и никогда не доходит до </translation>
    </message>
    <message>
        <source>looks like a level file, but the game reads only the names %1 to %2, spelled exactly</source>
        <translation>похоже на файл уровня, но игра читает только имена с %1 по %2, написанные в точности так</translation>
    </message>
    <message>
        <source> (this one would be %1)</source>
        <translation> (этот был бы %1)</translation>
    </message>
    <message>
        <source>no such folder</source>
        <translation>нет такой папки</translation>
    </message>
    <message>
        <source>not a folder</source>
        <translation>это не папка</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>нет доступа</translation>
    </message>
    <message>
        <source>: error: </source>
        <translation>: ошибка: </translation>
    </message>
    <message>
        <source>: warning: </source>
        <translation>: предупреждение: </translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot;: shortest walk %3</source>
        <translation>%1: &quot;%2&quot;: кратчайший путь %3</translation>
    </message>
    <message numerus="yes">
        <source>%n step</source>
        <translation>
            <numerusform>%n шаг</numerusform>
            <numerusform>%n шага</numerusform>
            <numerusform>%n шагов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n steps</source>
        <translation>
            <numerusform>%n шаг</numerusform>
            <numerusform>%n шага</numerusform>
            <numerusform>%n шагов</numerusform>
        </translation>
    </message>
    <message>
        <source>, no record</source>
        <translation>, рекорда нет</translation>
    </message>
    <message>
        <source>, record </source>
        <translation>, рекорд </translation>
    </message>
    <message>
        <source> by </source>
        <translation>, рекордсмен: </translation>
    </message>
    <message>
        <source>%1 counted, %2, %3</source>
        <translation>учтено: %1, %2, %3</translation>
    </message>
    <message numerus="yes">
        <source>%n level</source>
        <translation>
            <numerusform>%n уровень</numerusform>
            <numerusform>%n уровня</numerusform>
            <numerusform>%n уровней</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n levels</source>
        <translation>
            <numerusform>%n уровень</numerusform>
            <numerusform>%n уровня</numerusform>
            <numerusform>%n уровней</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n error</source>
        <translation>
            <numerusform>%n ошибка</numerusform>
            <numerusform>%n ошибки</numerusform>
            <numerusform>%n ошибок</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n errors</source>
        <translation>
            <numerusform>%n ошибка</numerusform>
            <numerusform>%n ошибки</numerusform>
            <numerusform>%n ошибок</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n warning</source>
        <translation>
            <numerusform>%n предупреждение</numerusform>
            <numerusform>%n предупреждения</numerusform>
            <numerusform>%n предупреждений</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n warnings</source>
        <translation>
            <numerusform>%n предупреждение</numerusform>
            <numerusform>%n предупреждения</numerusform>
            <numerusform>%n предупреждений</numerusform>
        </translation>
    </message>
    <message>
        <source>a number outside -32768 to 32767</source>
        <translation>число вне пределов от -32768 до 32767</translation>
    </message>
    <message>
        <source>not a whole number</source>
        <translation>не целое число</translation>
    </message>
    <message>
        <source>a field without a separator in %1 bytes (a number) or %2 (a text)</source>
        <translation>поле без разделителя на протяжении %1 байт (число) или %2 (текст)</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>нет такого файла</translation>
    </message>
    <message>
        <source>input or output failed</source>
        <translation>ошибка ввода-вывода</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>the file ends early</source>
        <translation>файл кончается раньше времени</translation>
    </message>
    <message>
        <source>not a plain file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>сбой</translation>
    </message>
    <message>
        <source> (error %1)</source>
        <translation> (ошибка %1)</translation>
    </message>
    <message>
        <source>does not read whole: </source>
        <translation>читается не целиком: </translation>
    </message>
    <message>
        <source>damaged run %1: it does not read whole; the game ignores it</source>
        <translation>повреждённый забег %1: он читается не целиком; игра его не берёт</translation>
    </message>
    <message>
        <source>stale run %1: it is the run of the record %2, and the level has no record now; the game ignores it</source>
        <translation>устаревший забег %1: это забег рекорда %2, а у уровня теперь нет рекорда; игра его не берёт</translation>
    </message>
    <message>
        <source>stale run %1: it is the run of the record %2, not of the level&apos;s; the game ignores it</source>
        <translation>устаревший забег %1: это забег рекорда %2, а не рекорда уровня; игра его не берёт</translation>
    </message>
    <message>
        <source>stale run %1: it was run on another board; the game ignores it</source>
        <translation>устаревший забег %1: он пройден на другом поле; игра его не берёт</translation>
    </message>
    <message>
        <source>false run %1: it does not make the record %2: %3</source>
        <translation>ложный забег %1: он не даёт рекорда %2: %3</translation>
    </message>
    <message>
        <source>its last step comes at %1 ms, %2 on the clock</source>
        <translation>его последний шаг приходится на %1 мс, на часах %2</translation>
    </message>
    <message>
        <source>step %1 of %2</source>
        <translation>шаг %1 из %2</translation>
    </message>
    <message>
        <source>%1 leads off the board from %2</source>
        <translation>%1 уводит с поля из %2</translation>
    </message>
    <message>
        <source>%1 runs into the wall at %2</source>
        <translation>%1 врезается в стену в %2</translation>
    </message>
    <message>
        <source>%1 reaches the finish, before its end</source>
        <translation>%1 приходит на финиш раньше конца забега</translation>
    </message>
    <message>
        <source>it ends at %1, short of the finish</source>
        <translation>он кончается в %1, не дойдя до финиша</translation>
    </message>
    <message>
        <source>, its run confirmed (%1)</source>
        <translation>, забег подтверждён (%1)</translation>
    </message>
    <message>
        <source>foreign run %1: it is a file of %2, who is neither you nor the folder&apos;s owner; the game ignores it</source>
        <translation>чужой забег %1: это файл пользователя %2, а не твой и не владельца папки; игра его не берёт</translation>
    </message>
    <message>
        <source>the game never writes that record: seconds run from 0 to 59, tenths from 0 to 9</source>
        <translation>такого рекорда игра не пишет: секунды бывают от 0 до 59, десятые от 0 до 9</translation>
    </message>
</context>
<context>
    <name>PackTool</name>
    <message>
        <source>: error: </source>
        <translation>: ошибка: </translation>
    </message>
    <message>
        <source>%1 is there already; it was left as it is</source>
        <translation>%1 уже есть; он оставлен как есть</translation>
    </message>
    <message>
        <source>%1 is locked by another program</source>
        <translation>%1 заблокирован другой программой</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>нельзя записать %1: %2</translation>
    </message>
    <message>
        <source>%1 is not empty (it holds %2); unpack writes only into an empty folder</source>
        <translation>%1 не пуста (в ней есть %2); unpack пишет только в пустую папку</translation>
    </message>
    <message>
        <source>cannot use folder %1: %2</source>
        <translation>нельзя использовать папку %1: %2</translation>
    </message>
    <message>
        <source>%1 has room for %2 more levels (up to %3), the pack holds %4; nothing was written</source>
        <translation>в %1 есть место ещё для %2 уровней (до %3), в наборе их %4; ничего не записано</translation>
    </message>
    <message>
        <source>%1 in %2 is there already, past the last level the game counts; nothing was written</source>
        <translation>%1 в %2 уже есть, после последнего уровня, который считает игра; ничего не записано</translation>
    </message>
    <message>
        <source>%1 to %2 were written before it</source>
        <translation>%1–%2 были записаны до него</translation>
    </message>
    <message>
        <source>cannot be opened: </source>
        <translation>не открывается: </translation>
    </message>
    <message>
        <source>the pack is larger than %1 bytes</source>
        <translation>набор больше %1 байт</translation>
    </message>
    <message>
        <source>not a zip archive: %1</source>
        <translation>не архив zip: %1</translation>
    </message>
    <message>
        <source>the archive is damaged: %1</source>
        <translation>архив повреждён: %1</translation>
    </message>
    <message>
        <source>the archive is damaged in %1: %2</source>
        <translation>архив повреждён в %1: %2</translation>
    </message>
    <message>
        <source>the entry &quot;%1&quot; is a folder or lies in one; a pack holds plain names only</source>
        <translation>запись «%1» — папка или лежит в папке; в наборе только простые имена</translation>
    </message>
    <message>
        <source>the entry &quot;%1&quot; climbs out of its folder or names one (&apos;.&apos; or &apos;..&apos;); a pack holds plain names only</source>
        <translation>запись «%1» выходит из своей папки или называет папку («.» или «..»); в наборе только простые имена</translation>
    </message>
    <message>
        <source>the entry %1 is a link; a pack holds plain files only</source>
        <translation>запись %1 — ссылка; в наборе только обычные файлы</translation>
    </message>
    <message>
        <source>the entry %1 is a device, a pipe or a socket; a pack holds plain files only</source>
        <translation>запись %1 — устройство, канал или сокет; в наборе только обычные файлы</translation>
    </message>
    <message>
        <source>the entry %1 is none that a pack holds (%2, %3 to %4 and their runs %5)</source>
        <translation>запись %1 не из тех, что бывают в наборе (%2, %3–%4 и их забеги %5)</translation>
    </message>
    <message>
        <source>the entry %1 is there twice</source>
        <translation>запись %1 есть дважды</translation>
    </message>
    <message>
        <source>more than %1 entries</source>
        <translation>больше %1 записей</translation>
    </message>
    <message>
        <source>the entry %1 is larger than %2 bytes</source>
        <translation>запись %1 больше %2 байт</translation>
    </message>
    <message>
        <source>unpacked, the entries pass %1 bytes</source>
        <translation>в распакованном виде записи больше %1 байт</translation>
    </message>
    <message>
        <source>unpacking %1 passes %2 times the size of the pack: a compression bomb</source>
        <translation>распаковка %1 превышает размер набора в %2 раз: это бомба сжатия</translation>
    </message>
    <message>
        <source>no %1</source>
        <translation>нет %1</translation>
    </message>
    <message>
        <source>%1 does not read: %2</source>
        <translation>%1 не читается: %2</translation>
    </message>
    <message>
        <source>%1 is of format %2, newer than this program reads (%3)</source>
        <translation>%1 формата %2, новее того, что читает эта программа (%3)</translation>
    </message>
    <message>
        <source>the manifest names no licence</source>
        <translation>в описи не указана лицензия</translation>
    </message>
    <message>
        <source>the licence &quot;%1&quot; is not an SPDX licence expression of the licences this program knows</source>
        <translation>лицензия «%1» — не выражение SPDX из лицензий, известных этой программе</translation>
    </message>
    <message>
        <source>the manifest&apos;s %1 is missing or not valid</source>
        <translation>поле %1 описи отсутствует или неверно</translation>
    </message>
    <message>
        <source>the pack holds no level</source>
        <translation>в наборе нет уровней</translation>
    </message>
    <message>
        <source>the manifest gives %1 levels; a pack holds at most %2</source>
        <translation>в описи %1 уровней; в наборе их может быть не больше %2</translation>
    </message>
    <message>
        <source>%1 is in the manifest but not in the archive</source>
        <translation>%1 есть в описи, но не в архиве</translation>
    </message>
    <message>
        <source>the run %1 is in the manifest or in the archive, not in both</source>
        <translation>забег %1 есть в описи или в архиве, но не в обоих</translation>
    </message>
    <message>
        <source>%1 does not match its SHA-256 digest in the manifest</source>
        <translation>%1 не совпадает со своей суммой SHA-256 в описи</translation>
    </message>
    <message>
        <source>--licence &quot;%1&quot; is not an SPDX licence expression of the licences this program knows: %2, or LicenseRef- and a name of your own</source>
        <translation>--licence «%1» — не выражение SPDX из лицензий, известных этой программе: %2 или LicenseRef- и собственное имя</translation>
    </message>
    <message>
        <source>--id takes 1 to 64 small letters, digits, &apos;.&apos;, &apos;_&apos; and &apos;-&apos;</source>
        <translation>--id принимает от 1 до 64 строчных латинских букв, цифр, «.», «_» и «-»</translation>
    </message>
    <message>
        <source>--pack-version takes numbers separated by dots, such as 1.2</source>
        <translation>--pack-version принимает числа через точку, например 1.2</translation>
    </message>
    <message>
        <source>cannot read folder %1: </source>
        <translation>нельзя прочитать папку %1: </translation>
    </message>
    <message>
        <source>%1 is not packed: every level must be one that can be finished, and none hidden; nothing was written</source>
        <translation>%1 не собрана: каждый уровень должен быть проходимым и ни один не скрыт; ничего не записано</translation>
    </message>
    <message>
        <source>%1 holds no level to pack</source>
        <translation>в %1 нет уровней для набора</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>нельзя прочитать %1: %2</translation>
    </message>
    <message>
        <source>%1 is larger than %2 bytes</source>
        <translation>%1 больше %2 байт</translation>
    </message>
    <message>
        <source>%1 does not read whole</source>
        <translation>%1 не читается целиком</translation>
    </message>
    <message>
        <source>cannot make the archive: %1</source>
        <translation>нельзя создать архив: %1</translation>
    </message>
    <message>
        <source>cannot write %1: </source>
        <translation>нельзя записать %1: </translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; by %3, version %4, licence %5, id %6: %7, %8</source>
        <translation>%1: «%2», автор %3, версия %4, лицензия %5, id %6: %7, %8</translation>
    </message>
    <message numerus="yes">
        <source>%n level</source>
        <translation>
            <numerusform>%n уровень</numerusform>
            <numerusform>%n уровня</numerusform>
            <numerusform>%n уровней</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n levels</source>
        <translation>
            <numerusform>%n уровень</numerusform>
            <numerusform>%n уровня</numerusform>
            <numerusform>%n уровней</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record run</source>
        <translation>
            <numerusform>%n забег рекорда</numerusform>
            <numerusform>%n забега рекорда</numerusform>
            <numerusform>%n забегов рекорда</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record runs</source>
        <translation>
            <numerusform>%n забег рекорда</numerusform>
            <numerusform>%n забега рекорда</numerusform>
            <numerusform>%n забегов рекорда</numerusform>
        </translation>
    </message>
    <message>
        <source>the manifest gives the title &quot;%1&quot;, the level file &quot;%2&quot;</source>
        <translation>в описи название «%1», в файле уровня «%2»</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; by %3, version %4, licence %5, id %6</source>
        <translation>%1: «%2», автор %3, версия %4, лицензия %5, id %6</translation>
    </message>
    <message>
        <source>%1 to %2 written into %3</source>
        <translation>%1–%2 записаны в %3</translation>
    </message>
    <message>
        <source>%1 -&gt; %2: &quot;%3&quot;</source>
        <translation>%1 -&gt; %2: «%3»</translation>
    </message>
    <message>
        <source>%1 cannot be finished</source>
        <translation>%1 нельзя пройти</translation>
    </message>
    <message>
        <source>the manifest gives %1 another title than its file</source>
        <translation>в описи у %1 другое название, чем в его файле</translation>
    </message>
</context>
<context>
    <name>brumlo::CommandLine</name>
    <message>
        <source>The level editor of the maze game Brumlo.</source>
        <translation>Редактор уровней для игры-лабиринта Brumlo.</translation>
    </message>
    <message>
        <source>A maze game against the clock, on the level files of the working folder.</source>
        <translation>Игра-лабиринт на время, на файлах уровней из рабочей папки.</translation>
    </message>
    <message>
        <source>Usage: %1 [options]</source>
        <translation>Использование: %1 [параметры]</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Показать эту справку и выйти.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Показать версию и выйти.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Лишний аргумент «%1».</translation>
    </message>
    <message>
        <source>A pack of levels to install once under the working folder and play.</source>
        <translation>Набор уровней, который устанавливается один раз в рабочей папке и открывается для игры.</translation>
    </message>
    <message>
        <source>pack</source>
        <translation>набор</translation>
    </message>
</context>
</TS>
