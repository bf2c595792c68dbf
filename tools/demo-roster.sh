#!/usr/bin/env bash
# Lays the demo roster (a title line and eight invented names, Windows-1251, CR LF) at
# <program folder>/Input/Persons.txt, unless a roster is already there.
#   tools/demo-roster.sh <program folder>
set -euo pipefail
folder=${1:?usage: demo-roster.sh <program folder>}
roster="$folder/Input/Persons.txt"
[ -e "$roster" ] && exit 0
mkdir -p "$folder/Input"
printf '%s\r\n' \
  "Кто из сотрудников отдела эффективнее выполняет свою работу?" \
  "Андреева Мария Петровна" \
  "Белов Игорь Сергеевич" \
  "Васильева Ольга Николаевна" \
  "Григорьев Павел Андреевич" \
  "Дмитриева Елена Викторовна" \
  "Егоров Сергей Иванович" \
  "Жукова Анна Михайловна" \
  "Зайцев Николай Олегович" |
  iconv -f UTF-8 -t WINDOWS-1251 >"$roster.tmp"
mv "$roster.tmp" "$roster"
echo "Demo roster laid at $roster"
