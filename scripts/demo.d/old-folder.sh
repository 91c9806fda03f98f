# An older installation's data folder written from the old layouts by oldload/tools/oldfix.py (sourced by
# scripts/demo.d/oldload and the manager scene, which imports it): old_folder DIR writes DIR/DATA with
# servers, groups, departments (their extras in DIR/Data/Till001/Orvant.INI), products, the system, till 1
# and its printers, PLU modifiers, a time plan, payment methods and the old texts.
old_folder() {
  local d="$1" fix=(python3 oldload/tools/oldfix.py)
  "${fix[@]}" srvr "$d" 7:Annette 3:Bobby
  "${fix[@]}" grp "$d" 1:Drink 2:Food
  "${fix[@]}" dept "$d" 15:2:Fishcakes 20:1:Old\ Ales
  "${fix[@]}" orvant --base "$d" "[KWNET]" "DEPTTICKET2=15" "deptqtydp=15" "[RMDEV]" "RPrinter=12 4"
  "${fix[@]}" prod "$d" 1000:Old\ Cola:150 5:Old\ Tea:120 70000:Old\ Cake:250
  "${fix[@]}" cfgsys "$d" "4 1 2000 50 99 1 3 7 1F 2 0 1 0"
  "${fix[@]}" cfgtill "$d" 1 Name=Old\ Front
  "${fix[@]}" cfgprt "$d" 1 "A RECEIPT COM2 THERM80 40 2 1" "B KITCHEN RPT4"
  "${fix[@]}" plumod "$d" Half:0.5 Double:2 "" "" "" "" "" "" Large:1.25
  "${fix[@]}" sched "$d" 1 '2 D1111100 11:00 14:30 PRICE 4 $D=Lunch'
  "${fix[@]}" paymeth "$d" 1:Cash:0:1:1:1:0:1:0:0 2:Card:500:1:0:0:0:0:2:1
  printf '<REASON_VOIDS>\r\n3,$FREE$\r\n4,$free$\r\n' > "$d/DATA/OrvoldSYS.TXT"
}
