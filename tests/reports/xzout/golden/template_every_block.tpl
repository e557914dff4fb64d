<propertyname> close no <reportno> copy:<printcopy> ticket <ticketno>
Orders <firstorderno> to <lastorderno>: <orderscount> (sales <orderscountsales>, refunds <orderscountrefunds>), clients <clientscount>
Subtotal <subtotal> = <subtotalsales> + <subtotalrefunds>; discount <disctotal>
Total <total> = <totalsales> + <totalrefunds>
Tax <taxtotal> on <taxabletotal>; tax2 <taxtotal2> on <taxabletotal2>; tax6 <taxtotal6> on <taxabletotal6>
<payments>* <paymentname>: <paymentnet>
</payments><items><itemcode> <itemname> <itemqty> x <itemprice> = <itemtotal>
</items><itemcats>[<itemcatcode>] <itemcatname> <itemcatqty> <itemcattotal>
</itemcats><ordertypes><ordertypecode> <ordertypename>: <ticketcount> tickets, <ordertypetotal>
<series>  series <seriesticketseries> <seriesfirstticketno>-<serieslastticketno>
</series></ordertypes>All tickets: <totalticketcount>
<% if (gr("2", "1")) { puts("script ran") } %>
<report>
